#include "boreframe/data/geo_stratum.h"

#include <algorithm>

#include "boreframe/data/record_text.h"
#include "platform/core/encoding.h"
#include "scenecore/view/gl_color.h"
#include "utilkit/rgb_surface.h"
#include "widgetry/text_reader.h"

using boreframe::kRecordBufferSize;
using boreframe::ReadRecordLine;

namespace {

// Most list entries a prism count line reserves room for before the prisms are read.
constexpr int kMaxReservedPrisms = 1 << 16;

// Values below this are shown as no value by GetValueCS.
constexpr double kShownValueFloor = 0.00001;

template <class T>
void DeleteAll(std::vector<T*>& items) {
  for (T* item : items) delete item;
  items.clear();
}

void WriteBodyTriangle(FILE* fp, const tagGeoTri& t) {
  using boreframe::CRecordNumber;
  std::fprintf(fp, "%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%d\n", CRecordNumber(t.x[0]).Text(),
               CRecordNumber(t.y[0]).Text(), CRecordNumber(t.z[0]).Text(), CRecordNumber(t.v[0]).Text(),
               CRecordNumber(t.x[1]).Text(), CRecordNumber(t.y[1]).Text(), CRecordNumber(t.z[1]).Text(),
               CRecordNumber(t.v[1]).Text(), CRecordNumber(t.x[2]).Text(), CRecordNumber(t.y[2]).Text(),
               CRecordNumber(t.z[2]).Text(), CRecordNumber(t.v[2]).Text(), t.nMark);
}

// \return whether the line held every field
bool ReadBodyTriangle(const char* line, tagGeoTri& t) {
  // "%g,%g,%g,%g" for each corner (x, y, z, v), then ",%d\n"
  widgetry::CFieldReader fields(line);
  for (int i = 0; i < 3; ++i) fields.Real(t.x[i]).Real(t.y[i]).Real(t.z[i]).Real(t.v[i]);
  return fields.Int(t.nMark).Stored() == 13;
}

void SavePrisms(FILE* fp, const std::vector<CKvGeoPrism*>& prisms) {
  std::fprintf(fp, "%d\n", static_cast<int>(prisms.size()));
  for (const CKvGeoPrism* p : prisms) p->Save_Data(fp);
}

void SaveBody(FILE* fp, const std::vector<tagGeoTri*>& body) {
  std::fprintf(fp, "%d\n", static_cast<int>(body.size()));
  for (const tagGeoTri* t : body) WriteBodyTriangle(fp, *t);
}

// Reads a count line and that many prisms into the emptied list; stops early only at the end of the stream.
// \return false when the count is missing or negative, a prism lacks fields, or the stream ended before its
//         prisms
bool LoadPrisms(FILE* fp, std::vector<CKvGeoPrism*>& prisms) {
  DeleteAll(prisms);
  const int n = boreframe::ReadRecordCount(fp);
  if (n == boreframe::kBadRecordCount) return false;
  // Room for the count the file gives, within a bound that a damaged count cannot make large.
  prisms.reserve(static_cast<size_t>(std::min(n, kMaxReservedPrisms)));
  bool whole = true;
  for (int i = 0; i < n && !boreframe::RecordStreamAtEnd(fp); ++i) {
    CKvGeoPrism* p = new CKvGeoPrism;
    whole &= p->Load_Data(fp) == 1;
    prisms.push_back(p);
  }
  return whole && prisms.size() == static_cast<size_t>(n);
}

// The same for the body triangles (false also for a line lacking fields).
bool LoadBody(FILE* fp, std::vector<tagGeoTri*>& body) {
  DeleteAll(body);
  const int n = boreframe::ReadRecordCount(fp);
  char line[kRecordBufferSize];
  bool whole = n != boreframe::kBadRecordCount;
  for (int i = 0; i < n; ++i) {
    if (!ReadRecordLine(fp, line)) return false;  // the stream ended early
    tagGeoTri* t = new tagGeoTri;
    whole &= ReadBodyTriangle(line, *t);
    body.push_back(t);
  }
  return whole;
}

}  // namespace

CKvGeoDiCeng::CKvGeoDiCeng()
    : m_bVisible(1),
      m_bTexture(0),
      m_dVolume(0.0),
      m_nColorIndex(-1),
      m_nZCBH(-1),
      m_nYCBH(-1),
      m_nCYCBH(-1),
      m_nSaveZCBH(-1),
      m_nSaveYCBH(-1),
      m_nSaveCYCBH(-1),
      m_nAcadColor(0),
      m_pTextureImage(nullptr),
      m_nTextureWidth(kDefaultTextureSize),
      m_nTextureHeight(kDefaultTextureSize),
      m_bTextureLoaded(0),
      m_bTextureDraw(0),
      m_strName("素填土"),
      m_strAge("Q4"),
      m_strGenesis("s"),
      m_strDescription(
          "填土主要有中、重粉质壤土，杂填土，极细砂、细砂，砂壤土、粉土，以灰黄色为主，局部堤段杂色，软可塑，局部松散") {
  RGBToGLColor(0, m_fColor);
}

CKvGeoDiCeng::~CKvGeoDiCeng() {
  ClearPrism();
  ClearDCBody();
  ClearSubPrism();
  ClearSubDCBody();
  ClearInSubPrism();
  ClearInSubDCBody();
  delete m_pTextureImage;
  m_pTextureImage = nullptr;
}

void CKvGeoDiCeng::ClearPrism() { DeleteAll(m_vecPrism); }
void CKvGeoDiCeng::ClearSubPrism() { DeleteAll(m_vecSubPrism); }
void CKvGeoDiCeng::ClearInSubPrism() { DeleteAll(m_vecInSubPrism); }
void CKvGeoDiCeng::ClearDCBody() { DeleteAll(m_vecDCBody); }
void CKvGeoDiCeng::ClearSubDCBody() { DeleteAll(m_vecSubDCBody); }
void CKvGeoDiCeng::ClearInSubDCBody() { DeleteAll(m_vecInSubDCBody); }

namespace {
void AppendPrism(std::vector<CKvGeoPrism*>& list, CKvGeoPrism* prism, int zk1, int zk2, int zk3) {
  if (prism == nullptr) return;
  prism->m_nZK[0] = zk1;
  prism->m_nZK[1] = zk2;
  prism->m_nZK[2] = zk3;
  list.push_back(prism);
}
}  // namespace

void CKvGeoDiCeng::AddPrism(CKvGeoPrism* prism, int zk1, int zk2, int zk3) {
  AppendPrism(m_vecPrism, prism, zk1, zk2, zk3);
}
void CKvGeoDiCeng::AddSubPrism(CKvGeoPrism* prism, int zk1, int zk2, int zk3) {
  AppendPrism(m_vecSubPrism, prism, zk1, zk2, zk3);
}
void CKvGeoDiCeng::AddInSubPrism(CKvGeoPrism* prism, int zk1, int zk2, int zk3) {
  AppendPrism(m_vecInSubPrism, prism, zk1, zk2, zk3);
}

bool CKvGeoDiCeng::IsMainLyer() const { return m_nYCBH <= 0 && m_nCYCBH <= 0; }

bool CKvGeoDiCeng::IsSameLayer(const CKvGeoDiCeng* other) const {
  return other != nullptr && m_nZCBH == other->m_nZCBH && m_nYCBH == other->m_nYCBH &&
         m_nCYCBH == other->m_nCYCBH;
}

bool CKvGeoDiCeng::IsUp(const CKvGeoDiCeng* other) const {
  if (other == nullptr) return false;
  if (m_nZCBH == other->m_nZCBH) return m_nYCBH < other->m_nYCBH;
  return m_nZCBH < other->m_nZCBH;
}

CString CKvGeoDiCeng::GetValueCS(double value) const {
  CString text;
  if (value > kShownValueFloor) {
    platform::CNumericLocaleGuard numeric;
    text.Format("%.3f", value);
  }
  return text;
}

CString CKvGeoDiCeng::GetFormatMiaoShu() const { return m_strDescription; }

int CKvGeoDiCeng::Save_Data(FILE* fp) const {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard numeric;
  std::fprintf(fp, "%d,%d,%d,%d,%d,%f,%f,%f,%d,%d,%d,%d,%d\n", m_bVisible, m_nColorIndex, m_nZCBH, m_nYCBH,
               m_nCYCBH, m_fColor[0], m_fColor[1], m_fColor[2], m_nAcadColor, m_bTexture, m_nSaveZCBH,
               m_nSaveYCBH, m_nSaveCYCBH);

  CString texture = boreframe::EncodeRecordText(m_strTextureFile);
  {
    CString numbers;
    numbers.Format(",%d,%d,%d,%d", m_nTextureWidth, m_nTextureHeight, m_bTextureLoaded, m_bTextureDraw);
    CString* fields[] = {&texture};
    boreframe::FitRecordTexts(numbers.GetLength(), fields, 1);
    std::fprintf(fp, "%s%s\n", static_cast<const char*>(texture), static_cast<const char*>(numbers));
  }

  CString name = boreframe::EncodeRecordText(m_strName);
  CString age = boreframe::EncodeRecordText(m_strAge);
  CString genesis = boreframe::EncodeRecordText(m_strGenesis);
  {
    CString* fields[] = {&name, &age, &genesis};
    boreframe::FitRecordTexts(2, fields, 3);
    std::fprintf(fp, "%s,%s,%s\n", static_cast<const char*>(name), static_cast<const char*>(age),
                 static_cast<const char*>(genesis));
  }

  CString description = boreframe::EncodeRecordText(m_strDescription);
  {
    CString* fields[] = {&description};
    boreframe::FitRecordTexts(0, fields, 1);
    std::fprintf(fp, "%s\n", static_cast<const char*>(description));
  }

  m_cValue.Save_Data(fp);
  SavePrisms(fp, m_vecPrism);
  SaveBody(fp, m_vecDCBody);
  SavePrisms(fp, m_vecSubPrism);
  SaveBody(fp, m_vecSubDCBody);
  SavePrisms(fp, m_vecInSubPrism);
  SaveBody(fp, m_vecInSubDCBody);
  return 1;
}

int CKvGeoDiCeng::Load_Data(FILE* fp, const CString& version) {
  if (fp == nullptr) return 0;
  char line[kRecordBufferSize];

  ReadRecordLine(fp, line);
  // Every line and list is read even after one lacking fields, so that the stream stands where the whole
  // record ends.
  bool whole = widgetry::vsscanf(line, "%d,%d,%d,%d,%d,%f,%f,%f,%d,%d,%d,%d,%d\n", &m_bVisible, &m_nColorIndex,
                                 &m_nZCBH, &m_nYCBH, &m_nCYCBH, &m_fColor[0], &m_fColor[1], &m_fColor[2],
                                 &m_nAcadColor, &m_bTexture, &m_nSaveZCBH, &m_nSaveYCBH, &m_nSaveCYCBH) == 13;

  // Text lines are scanned only when the stream still has them: an early end keeps the texts.
  boreframe::CRecordTextField t1, t2, t3;
  if (ReadRecordLine(fp, line)) {
    whole &= widgetry::vsscanf(line, "%s,%d,%d,%d,%d\n", t1.Buffer(), &m_nTextureWidth, &m_nTextureHeight,
                               &m_bTextureLoaded, &m_bTextureDraw) == 5;
    t1.DecodeInto(m_strTextureFile);
  }
  if (ReadRecordLine(fp, line)) {
    t1.Reset();
    whole &= widgetry::vsscanf(line, "%s,%s,%s\n", t1.Buffer(), t2.Buffer(), t3.Buffer()) == 3;
    t1.DecodeInto(m_strName);
    t2.DecodeInto(m_strAge);
    t3.DecodeInto(m_strGenesis);
  }
  if (ReadRecordLine(fp, line)) {
    t1.Reset();
    widgetry::vsscanf(line, "%s\n", t1.Buffer());
    t1.DecodeInto(m_strDescription);
  }

  whole &= m_cValue.Load_Data(fp) == 1;
  // Every list is read even after a bad count, so that the stream stands where a whole record would end.
  whole &= LoadPrisms(fp, m_vecPrism);
  whole &= LoadBody(fp, m_vecDCBody);
  if (version == boreframe::kGeoVersionCurrent || version == boreframe::kGeoVersion2014) {
    whole &= LoadPrisms(fp, m_vecSubPrism);
    whole &= LoadBody(fp, m_vecSubDCBody);
    whole &= LoadPrisms(fp, m_vecInSubPrism);
    whole &= LoadBody(fp, m_vecInSubDCBody);
  }
  return whole ? 1 : 0;
}
