// Operations of the exchange records and the code splitter.

#include "seamjoin/exchange_records.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

#include "meshwork/compare.h"
#include "seamjoin/layer_code.h"

namespace {

// Degrees: the rule of CKvGeoAttitude's float tolerance, kept in double as these records compare their doubles.
const double kAttitudeTolerance = 0.00001;

}  // namespace

namespace seamjoin {

// Reads an integer from the start of the text: white space, one optional sign, then digits up to
// the first other character. "12a" gives 12, and text without leading digits gives 0.
int ReadCodeNumber(const char* text)
{
    // isspace is defined only for unsigned char values and EOF, so bytes above 127 must not reach
    // it as negative chars.
    const unsigned char* c = reinterpret_cast<const unsigned char*>(text);
    while (*c != 0 && std::isspace(*c))
        ++c;
    bool negative = false;
    if (*c == '+' || *c == '-') {
        negative = *c == '-';
        ++c;
    }
    long long value = 0;
    while (*c >= '0' && *c <= '9') {
        // Accumulation stops once the value is past INT_MAX + 1, so long text cannot overflow; the
        // remaining digits are only skipped. The clamps below then give INT_MAX or INT_MIN.
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (*c - '0');
        ++c;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Missing parts read as 0 and parts beyond the third are ignored, but the result is the true part
// count: "3-1" fills 3, 1, 0 and returns 2.
int ReadCodeNumbers(const CString& code, int numbers[3])
{
    CStringArray parts;
    SplitString(code, '-', parts);
    for (int k = 0; k < 3; ++k)
        numbers[k] = k < parts.GetSize() ? ReadCodeNumber(parts[k]) : 0;
    return parts.GetSize();
}

// Compares by number, part by part, so "2-0-0" comes before "10-0-0", which plain text order would
// reverse.
int CompareCodeNumbers(const CString& a, const CString& b)
{
    if (a == b)
        return 0;
    int na[3];
    int nb[3];
    ReadCodeNumbers(a, na);
    ReadCodeNumbers(b, nb);
    for (int k = 0; k < 3; ++k) {
        if (na[k] != nb[k])
            return na[k] < nb[k] ? -1 : 1;
    }
    // Different texts can have equal numbers, as "1-0" and "1-0-0" do; byte order settles these,
    // so 0 is kept for identical codes.
    const int bytes = std::strcmp(a, b);
    return bytes < 0 ? -1 : 1;
}

}  // namespace seamjoin

namespace DataType {

// ---- CKvDCAttitude ----

CString CKvDCAttitude::GetName(int nKind) const
{
    CString name;
    // Angles are rounded to whole degrees, and kinds other than 0 give an empty name.
    if (nKind == 0)
        name.Format(" %.0f°∠%.0f°", m_dDipDirection, m_dDipAngle);
    return name;
}

int CKvDCAttitude::IsValid() const
{
    // Absolute values keep opposite signs from cancelling: 5 and -5 add up to 10, not 0.
    const double sum = std::fabs(m_dValue) + std::fabs(m_dDipDirection) + std::fabs(m_dDipAngle);
    return sum >= kAttitudeTolerance ? 1 : 0;
}

int CKvDCAttitude::IsSameMe(const CKvDCAttitude& other) const
{
    return std::fabs(m_dValue - other.m_dValue) <= kAttitudeTolerance
                   && std::fabs(m_dDipDirection - other.m_dDipDirection) <= kAttitudeTolerance
                   && std::fabs(m_dDipAngle - other.m_dDipAngle) <= kAttitudeTolerance
               ? 1
               : 0;
}

// ---- _sZKDC ----

bool _sZKDC::IsSameDC(const _sZKDC& other) const
{
    return strBH == other.strBH;
}

// The smaller number lies higher. The third part is not compared, so of "2-1-1" and "2-1-3"
// neither is up.
bool _sZKDC::IsUp(const _sZKDC& other) const
{
    int mine[3];
    int theirs[3];
    seamjoin::ReadCodeNumbers(strBH, mine);
    seamjoin::ReadCodeNumbers(other.strBH, theirs);
    if (mine[0] != theirs[0])
        return mine[0] < theirs[0];
    return mine[1] < theirs[1];
}

bool _sZKDC::IsMainDCLess(const _sZKDC& other) const
{
    int mine[3];
    int theirs[3];
    seamjoin::ReadCodeNumbers(strBH, mine);
    seamjoin::ReadCodeNumbers(other.strBH, theirs);
    return mine[0] < theirs[0];
}

// Needs exactly three parts; otherwise the outputs stay untouched, which lets the level searches
// below preset them to -1.
bool _sZKDC::GetMainAndSubBH(int& nMain, int& nSub, int& nSubSub) const
{
    CStringArray parts;
    SplitString(strBH, '-', parts);
    if (parts.GetSize() != 3)
        return false;
    nMain = seamjoin::ReadCodeNumber(parts[0]);
    nSub = seamjoin::ReadCodeNumber(parts[1]);
    nSubSub = seamjoin::ReadCodeNumber(parts[2]);
    return true;
}

// Both ends must differ by CompDouble: a layer sharing its top or bottom with other does not
// qualify.
bool _sZKDC::IsMainByLevel(const _sZKDC& other) const
{
    return CompDouble(dTop, other.dTop) == 1 && CompDouble(dBottom, other.dBottom) == -1;
}

bool _sZKDC::IsMainLayer() const
{
    CStringArray parts;
    SplitString(strBH, '-', parts);
    // The parts are compared as text, so "3-00-0" is not a main layer.
    return parts.GetSize() >= 3 && parts[1] == "0" && parts[2] == "0";
}

// ---- _sZK ----

void _sZK::GetAppointedDC(std::vector<int>& indices, bool bMain) const
{
    // Indices are appended; earlier contents of the list stay.
    for (size_t i = 0; i < vecDC.size(); ++i) {
        if (vecDC[i].IsMainLayer() == bMain)
            indices.push_back(static_cast<int>(i));
    }
}

int _sZK::FindDiCengNum(const _sZKDC& dc) const
{
    return FindDiCengNum_Ya(dc, 0);
}

int _sZK::FindDiCengNum_Ya(const _sZKDC& dc, unsigned nStart) const
{
    int count = 0;
    for (size_t i = nStart; i < vecDC.size(); ++i) {
        if (vecDC[i].strBH == dc.strBH)
            ++count;
    }
    return count;
}

// Walks down, remembering the last bottom, until a deeper stratum starts. With bottoms 8, 5, 1 for
// strata 1, 2, 3, asking for 2, 0 gives 5. Without a deeper stratum the last bottom is returned,
// without layers the collar.
double _sZK::GetLevelUnderZCBH(int nMain, int nSub) const
{
    double level = dLevel;
    for (const _sZKDC& dc : vecDC) {
        int main = -1;
        int sub = -1;
        int subSub = -1;
        if (!dc.GetMainAndSubBH(main, sub, subSub)) {
            main = -1;
            sub = -1;
        }
        if (main > nMain || (main == nMain && sub > nSub))
            return level;
        level = dc.dBottom;
    }
    return level;
}

// Stops before the first layer of nMain: in the same column stratum 2 gives 8. If nMain is absent,
// the last bottom is returned.
double _sZK::GetLevelUpZCBH(int nMain, int /*nSub*/) const
{
    double level = dLevel;
    for (const _sZKDC& dc : vecDC) {
        int main = -1;
        int sub = -1;
        int subSub = -1;
        if (!dc.GetMainAndSubBH(main, sub, subSub))
            main = -1;
        if (main == nMain)
            return level;
        level = dc.dBottom;
    }
    return level;
}

// ---- _sLinkLine ----

bool _sLinkLine::IsSame(const _sLinkLine& other) const
{
    // Direction counts: the same line with its ends swapped is not the same.
    return ptStart == other.ptStart && ptEnd == other.ptEnd;
}

}  // namespace DataType

void SplitString(const CString& text, char separator, CStringArray& parts)
{
    CString rest(text);
    rest.Trim();
    // Blank text returns before parts is cleared, so a reused array keeps its old pieces; the
    // callers above pass fresh ones.
    if (rest.IsEmpty())
        return;
    parts.RemoveAll();
    for (;;) {
        const int at = rest.Find(separator);
        if (at < 0)
            break;
        CString piece = rest.Left(at);
        piece.Trim();
        parts.Add(piece);
        rest = rest.Mid(at + 1);
    }
    // The remainder is added even when empty, so n separators give n + 1 pieces: "3-" gives "3"
    // and an empty one.
    parts.Add(rest);
}
