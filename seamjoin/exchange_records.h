#pragma once
// Records that cross the boundary of the strata-linking library: the borehole and its layers that model
// building hands in, the region trees, link lines and prisms handed back, the layer attitude and the
// library's automatic linking rule. The geology library compiles the inline members of this header into
// itself and fills the records before each call, so the order and the types of the fields are one
// contract for both libraries: never reorder, insert or retype a field.
//
// Layer codes are the text "%d-%d-%d" of the main, sub and sub-sub layer numbers (for example "3-1-0");
// two codes name the same layer only when their texts are equal. Operations that need the numbers split
// the code at '-' with SplitString and read each part the way atoi does. The root of a region tree carries
// the empty code.
//
// Layer ranges are half-open index ranges into a borehole's top-down layer list (first, one past the
// last); first equal to end is an empty range at that boundary, and -1, -1 marks a borehole that a region
// does not reach.

#include <vector>

#include "meshwork/points.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "seamjoin/seamjoin_export.h"

namespace DataType {

/// \brief Attitude of a layer: a first value (the survey import leaves it 0), the dip direction and the
/// dip angle, both in degrees.
class SEAMJOIN_API CKvDCAttitude
{
public:
    CKvDCAttitude() : m_dValue(0.0), m_dDipDirection(0.0), m_dDipAngle(0.0) {}
    CKvDCAttitude(const CKvDCAttitude& other)
        : m_dValue(other.m_dValue), m_dDipDirection(other.m_dDipDirection), m_dDipAngle(other.m_dDipAngle)
    {
    }
    CKvDCAttitude& operator=(const CKvDCAttitude& other)
    {
        if (this != &other) {
            m_dValue = other.m_dValue;
            m_dDipDirection = other.m_dDipDirection;
            m_dDipAngle = other.m_dDipAngle;
        }
        return *this;
    }
    virtual ~CKvDCAttitude() {}

    /// With nKind 0 the text " %.0f°∠%.0f°" (GBK) of the dip direction and the dip angle, each rounded to
    /// whole degrees; any other nKind gives the empty text.
    CString GetName(int nKind) const;
    /// 1 when |value| + |dip direction| + |dip angle| is at least 0.00001, else 0.
    int IsValid() const;
    /// 1 when each of the three values differs from the other's by at most 0.00001, else 0.
    int IsSameMe(const CKvDCAttitude& other) const;

    double m_dValue;
    double m_dDipDirection;
    double m_dDipAngle;
};

/// \brief One layer of a borehole. dThick is dTop minus dBottom as model building fills it; no operation
/// recomputes it. bFlag is carried along by copies and read by nothing.
struct SEAMJOIN_API _sZKDC
{
    _sZKDC() : dTop(0.0), dBottom(0.0), dThick(0.0), bFlag(false) {}
    _sZKDC(const _sZKDC& other)
        : strBH(other.strBH), dTop(other.dTop), dBottom(other.dBottom), dThick(other.dThick), bFlag(other.bFlag),
          cAttitude(other.cAttitude)
    {
    }
    _sZKDC& operator=(const _sZKDC& other)
    {
        if (this != &other) {
            strBH = other.strBH;
            dTop = other.dTop;
            dBottom = other.dBottom;
            dThick = other.dThick;
            bFlag = other.bFlag;
            cAttitude = other.cAttitude;
        }
        return *this;
    }
    ~_sZKDC() {}

    /// True when both codes are the same text.
    bool IsSameDC(const _sZKDC& other) const;
    /// True when this layer lies above the other by numbers: the smaller main number, or with equal main
    /// numbers the smaller sub number. Equal (main, sub) pairs give false.
    bool IsUp(const _sZKDC& other) const;
    /// True when this main number is smaller than the other's.
    bool IsMainDCLess(const _sZKDC& other) const;
    /// \brief The three numbers of the code.
    /// \retval false the code does not have exactly three parts; the outputs are untouched
    bool GetMainAndSubBH(int& nMain, int& nSub, int& nSubSub) const;
    /// True when this layer reaches both higher and lower than the other (CompDouble of the tops gives 1
    /// and of the bottoms -1).
    bool IsMainByLevel(const _sZKDC& other) const;
    /// True when the code's second and third parts are both the text "0"; false for a code with fewer
    /// than three parts.
    bool IsMainLayer() const;

    CString strBH;
    double dTop;
    double dBottom;
    double dThick;
    bool bFlag;
    CKvDCAttitude cAttitude;
};

/// \brief One borehole: name, collar level, plan position and its layers from the top down.
struct SEAMJOIN_API _sZK
{
    _sZK() : dLevel(0.0), dX(0.0), dY(0.0) {}
    _sZK(const _sZK& other)
        : strName(other.strName), dLevel(other.dLevel), dX(other.dX), dY(other.dY), vecDC(other.vecDC)
    {
    }
    _sZK& operator=(const _sZK& other)
    {
        if (this != &other) {
            strName = other.strName;
            dLevel = other.dLevel;
            dX = other.dX;
            dY = other.dY;
            vecDC = other.vecDC;
        }
        return *this;
    }
    ~_sZK() {}

    /// Appends, in layer order, the index of every layer whose IsMainLayer equals bMain. The vector is
    /// not cleared first.
    void GetAppointedDC(std::vector<int>& indices, bool bMain) const;
    /// How many layers carry the code of dc.
    int FindDiCengNum(const _sZKDC& dc) const;
    /// How many layers from index nStart on carry the code of dc; 0 when nStart is not below the count.
    int FindDiCengNum_Ya(const _sZKDC& dc, unsigned nStart) const;
    /// \brief Top level of the first layer that lies after (nMain, nSub): walking from the top, the first
    /// layer whose main number is greater, or equal with a greater sub number.
    /// \return that layer's top (the bottom of the layer above it, or the collar level for the first
    ///         layer); the last layer's bottom when no layer lies after; the collar level without layers.
    ///         A code that does not parse counts as main -1, sub -1.
    double GetLevelUnderZCBH(int nMain, int nSub) const;
    /// \brief Top level of the first layer whose main number is nMain (nSub is not used).
    /// \return the collar level for the first layer, else the bottom of the layer above; the last layer's
    ///         bottom when no layer has that main number; the collar level without layers.
    double GetLevelUpZCBH(int nMain, int nSub) const;

    CString strName;
    double dLevel;
    double dX;
    double dY;
    std::vector<_sZKDC> vecDC;
};

/// \brief Node of the two-borehole region tree that LinkDc builds.
///
/// nType: 0 split region (the root, and a group of correlated layers), 1 pinch-out region (a run found on
/// one borehole only that pinches out between them), 2 run region (a run placed against an empty range of
/// the other borehole). bNamed: the region is the body of layer strBH; inside it, layers of that code are
/// not split again and runs of other codes pinch out. ptTop and ptBottom stand on the first and the second
/// borehole (plan position and the level of the range's upper or lower boundary); on a side the region
/// does not reach they hold the pinch-out point. Children are owned by value, so copies are deep.
struct SEAMJOIN_API _sLinkRegion
{
    _sLinkRegion() : nType(0), bNamed(false), nRange1{-1, -1}, nRange2{-1, -1} {}
    _sLinkRegion(const _sLinkRegion& other)
        : nType(other.nType), bNamed(other.bNamed), strBH(other.strBH), nRange1{other.nRange1[0], other.nRange1[1]},
          nRange2{other.nRange2[0], other.nRange2[1]}, ptTop{other.ptTop[0], other.ptTop[1]},
          ptBottom{other.ptBottom[0], other.ptBottom[1]}, vecChild(other.vecChild)
    {
    }
    _sLinkRegion& operator=(const _sLinkRegion& other)
    {
        if (this != &other) {
            // The children are copied before anything is replaced, so a node of this node's own subtree
            // may be assigned to it.
            std::vector<_sLinkRegion> children(other.vecChild);
            nType = other.nType;
            bNamed = other.bNamed;
            strBH = other.strBH;
            for (int k = 0; k < 2; ++k) {
                nRange1[k] = other.nRange1[k];
                nRange2[k] = other.nRange2[k];
                ptTop[k] = other.ptTop[k];
                ptBottom[k] = other.ptBottom[k];
            }
            vecChild.swap(children);
        }
        return *this;
    }
    ~_sLinkRegion() {}

    int nType;
    bool bNamed;
    CString strBH;
    int nRange1[2];
    int nRange2[2];
    TriMesh::CKvPoint3d ptTop[2];
    TriMesh::CKvPoint3d ptBottom[2];
    std::vector<_sLinkRegion> vecChild;
};

/// \brief Node of the three-borehole region tree: as _sLinkRegion with a third range and four top and
/// bottom corners (corners a kind does not use stay (0, 0, 0)).
struct SEAMJOIN_API _sLinkRegionPrism
{
    _sLinkRegionPrism() : nType(0), bNamed(false), nRange1{-1, -1}, nRange2{-1, -1}, nRange3{-1, -1} {}
    _sLinkRegionPrism(const _sLinkRegionPrism& other)
        : nType(other.nType), bNamed(other.bNamed), strBH(other.strBH), nRange1{other.nRange1[0], other.nRange1[1]},
          nRange2{other.nRange2[0], other.nRange2[1]}, nRange3{other.nRange3[0], other.nRange3[1]},
          ptTop{other.ptTop[0], other.ptTop[1], other.ptTop[2], other.ptTop[3]},
          ptBottom{other.ptBottom[0], other.ptBottom[1], other.ptBottom[2], other.ptBottom[3]},
          vecChild(other.vecChild)
    {
    }
    _sLinkRegionPrism& operator=(const _sLinkRegionPrism& other)
    {
        if (this != &other) {
            std::vector<_sLinkRegionPrism> children(other.vecChild);  // first, as in _sLinkRegion
            nType = other.nType;
            bNamed = other.bNamed;
            strBH = other.strBH;
            for (int k = 0; k < 2; ++k) {
                nRange1[k] = other.nRange1[k];
                nRange2[k] = other.nRange2[k];
                nRange3[k] = other.nRange3[k];
            }
            for (int k = 0; k < 4; ++k) {
                ptTop[k] = other.ptTop[k];
                ptBottom[k] = other.ptBottom[k];
            }
            vecChild.swap(children);
        }
        return *this;
    }
    ~_sLinkRegionPrism() {}

    int nType;
    bool bNamed;
    CString strBH;
    int nRange1[2];
    int nRange2[2];
    int nRange3[2];
    TriMesh::CKvPoint3d ptTop[4];
    TriMesh::CKvPoint3d ptBottom[4];
    std::vector<_sLinkRegionPrism> vecChild;
};

/// \brief A line of a section drawing.
struct SEAMJOIN_API _sLinkLine
{
    _sLinkLine() {}
    _sLinkLine(const _sLinkLine& other) : ptStart(other.ptStart), ptEnd(other.ptEnd) {}
    _sLinkLine& operator=(const _sLinkLine& other)
    {
        if (this != &other) {
            ptStart = other.ptStart;
            ptEnd = other.ptEnd;
        }
        return *this;
    }
    ~_sLinkLine() {}

    /// True when the starts are equal and the ends are equal (point equality); a reversed line is not the
    /// same.
    bool IsSame(const _sLinkLine& other) const;

    TriMesh::CKvPoint3d ptStart;
    TriMesh::CKvPoint3d ptEnd;
};

/// \brief One corner of a prism: the borehole's plan position and the layer's top and bottom there.
struct SEAMJOIN_API _sPrismCorner
{
    _sPrismCorner() : dX(0.0), dY(0.0), dTop(0.0), dBottom(0.0) {}

    double dX;
    double dY;
    double dTop;
    double dBottom;
};

/// \brief A prism of one layer between three boreholes, one corner per borehole. bFlag is carried along
/// by copies and read by nothing.
struct SEAMJOIN_API _sPrism
{
    _sPrism() : bFlag(false) {}
    _sPrism(const _sPrism& other)
        : strBH(other.strBH), corner{other.corner[0], other.corner[1], other.corner[2]}, bFlag(other.bFlag)
    {
    }
    _sPrism& operator=(const _sPrism& other)
    {
        if (this != &other) {
            strBH = other.strBH;
            for (int k = 0; k < 3; ++k)
                corner[k] = other.corner[k];
            bFlag = other.bFlag;
        }
        return *this;
    }
    ~_sPrism() {}

    CString strBH;
    _sPrismCorner corner[3];
    bool bFlag;
};

/// \brief The rule that governs pinch-outs and dip checks of the prisms built for borehole completion.
///
/// m_dPinchRatio: where a pinch-out lies, as a fraction of the distance from the borehole that has the
/// layer. m_nPinchMode: how the pinch-out level follows the enclosing main layer (0 its top, 1 its bottom,
/// 2 its middle, 3 level at the layer's own middle). m_dMinAngle: smallest wedge angle at a pinch-out, in
/// degrees. m_bFollowTop / m_bFollowBottom: a layer whose top (bottom) alone meets its main layer's pinches
/// out along it. m_bCheckDip with m_dMaxDip: links steeper than that many degrees are refused.
class SEAMJOIN_API CKvAutoLianCengRule
{
public:
    CKvAutoLianCengRule()
        : m_dPinchRatio(0.5), m_nPinchMode(2), m_dMinAngle(5.0), m_bFollowTop(1), m_bFollowBottom(1),
          m_bCheckDip(1), m_dMaxDip(45.0)
    {
    }
    CKvAutoLianCengRule(const CKvAutoLianCengRule& other)
        : m_dPinchRatio(other.m_dPinchRatio), m_nPinchMode(other.m_nPinchMode), m_dMinAngle(other.m_dMinAngle),
          m_bFollowTop(other.m_bFollowTop), m_bFollowBottom(other.m_bFollowBottom), m_bCheckDip(other.m_bCheckDip),
          m_dMaxDip(other.m_dMaxDip)
    {
    }
    CKvAutoLianCengRule& operator=(const CKvAutoLianCengRule& other)
    {
        if (this != &other) {
            m_dPinchRatio = other.m_dPinchRatio;
            m_nPinchMode = other.m_nPinchMode;
            m_dMinAngle = other.m_dMinAngle;
            m_bFollowTop = other.m_bFollowTop;
            m_bFollowBottom = other.m_bFollowBottom;
            m_bCheckDip = other.m_bCheckDip;
            m_dMaxDip = other.m_dMaxDip;
        }
        return *this;
    }
    virtual ~CKvAutoLianCengRule() {}

    double m_dPinchRatio;
    int m_nPinchMode;
    double m_dMinAngle;
    int m_bFollowTop;
    int m_bFollowBottom;
    int m_bCheckDip;
    double m_dMaxDip;
};

}  // namespace DataType

/// \brief Splits a text at every separator.
///
/// The text is trimmed of white space at both ends first. A text that is then empty leaves parts as it
/// was. Otherwise parts is emptied and receives the pieces between separators, each trimmed at both ends,
/// and last the piece after the last separator, which keeps the blanks that follow that separator (the
/// text's own trailing blanks are gone). "3-1-0" gives "3", "1", "0"; "3-" gives "3" and ""; "3 - 1 - 0"
/// gives "3", "1", " 0"; a text without the separator gives one part.
SEAMJOIN_API void SplitString(const CString& text, char separator, CStringArray& parts);
