#pragma once
// Refusals of the terrain readers (CAppGeoInfo::LoadTerrainPnt and LoadTerrainDxf, terrain.cpp) for points
// whose plan triangulation does not come out whole: a point that is no triangle's corner, or triangles
// that do not cover the points' convex hull once. The terrain then stays as it was.

namespace terrain {

/// "%d": the number of points that are no triangle's corner.
inline constexpr const char* kPointsLeftOut =
    "地形数据文件中有%d个地形点未能连入地形三角网，地形未导入，原有地形保持不变。";
inline constexpr const char* kHullNotCovered =
    "地形数据文件中的地形点未能剖分成完整覆盖其范围的地形三角网，地形未导入，原有地形保持不变。";
inline constexpr const char* kContourPointsLeftOut =
    "DXF文件中有%d个等高线的点未能连入地形三角网，地形未导入，原有地形保持不变。";
inline constexpr const char* kContourHullNotCovered =
    "DXF文件中等高线的点未能剖分成完整覆盖其范围的地形三角网，地形未导入，原有地形保持不变。";
/// The same refusals when the reader knows the file's path ("%s": the GBK path).
inline constexpr const char* kPointsLeftOutIn =
    "地形数据文件“%s”中有%d个地形点未能连入地形三角网，地形未导入，原有地形保持不变。";
inline constexpr const char* kHullNotCoveredIn =
    "地形数据文件“%s”中的地形点未能剖分成完整覆盖其范围的地形三角网，地形未导入，原有地形保持不变。";
inline constexpr const char* kContourPointsLeftOutIn =
    "DXF文件“%s”中有%d个等高线的点未能连入地形三角网，地形未导入，原有地形保持不变。";
inline constexpr const char* kContourHullNotCoveredIn =
    "DXF文件“%s”中等高线的点未能剖分成完整覆盖其范围的地形三角网，地形未导入，原有地形保持不变。";

}  // namespace terrain
