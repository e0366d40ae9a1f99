// Geometric predicates of the triangulator: the relative-tolerance equality, orientation and in-circle
// tests, and Shewchuk's adaptive-precision floating-point expansion arithmetic. Exact arithmetic is off
// during a run; only the mesh checks switch it on. The adaptive stages stop early when every coordinate
// tail is within 1e-7 of zero.
#include <cmath>

#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/meshing/tri_records.h"

namespace {

// Error-free transformations of floating-point sums and products (Dekker, Knuth, Shewchuk). They rely on
// IEEE double evaluation without fused multiply-adds, which is what the x86-64 baseline gives.
#define Absolute(a) ((a) >= 0.0 ? (a) : -(a))

// Recovers the rounding error of a sum already held in x. It is valid only when a is at least as
// large in magnitude as b. With a = 2^-60 and b = 1, x is 1 and bvirt is 1, so y becomes 0 and the
// 2^-60 is lost.
#define Fast_Two_Sum_Tail(a, b, x, y) \
  bvirt = x - a;                      \
  y = b - bvirt

// After this, x + y equals a + b exactly, under the same magnitude precondition as the tail macro.
// These macros expand to several statements, so they need braces when used as the body of an if or
// a loop.
#define Fast_Two_Sum(a, b, x, y) \
  x = (double)(a + b);           \
  Fast_Two_Sum_Tail(a, b, x, y)

// Works for operands in either order, at the cost of more operations than the fast form. For a =
// 1, b = 2^-60 and x = 1: bvirt = 0, avirt = 1, bround = 2^-60, around = 0, so y = 2^-60.
#define Two_Sum_Tail(a, b, x, y) \
  bvirt = (double)(x - a);       \
  avirt = x - bvirt;             \
  bround = b - bvirt;            \
  around = a - avirt;            \
  y = around + bround

#define Two_Sum(a, b, x, y) \
  x = (double)(a + b);      \
  Two_Sum_Tail(a, b, x, y)

// Kept apart from Two_Diff so that the error of a subtraction done earlier can be recovered later.
// The adaptive predicates use it that way and skip the work when an early stage already settles
// the sign.
#define Two_Diff_Tail(a, b, x, y) \
  bvirt = (double)(a - x);        \
  avirt = x + bvirt;              \
  bround = bvirt - b;             \
  around = a - avirt;             \
  y = around + bround

#define Two_Diff(a, b, x, y) \
  x = (double)(a - b);       \
  Two_Diff_Tail(a, b, x, y)

// Cuts a 53-bit double into two halves short enough that the product of any two halves is exact.
// It reads a local named splitter, which must be 2^27 + 1 for doubles. Above roughly 1.3e300 the
// multiplication overflows to infinity and ahi becomes NaN.
#define Split(a, ahi, alo)               \
  c = (double)(splitter * a);           \
  abig = (double)(c - a);                \
  ahi = c - abig;                        \
  alo = a - ahi

// Subtracts the partial products from the rounded product x, largest first, so that each
// intermediate result is exact and y ends up as the rounding error. For a = b = 1 + 2^-30, x is 1
// + 2^-29 and y is 2^-60.
#define Two_Product_Tail(a, b, x, y) \
  Split(a, ahi, alo);                \
  Split(b, bhi, blo);                \
  err1 = x - (ahi * bhi);            \
  err2 = err1 - (alo * bhi);         \
  err3 = err2 - (ahi * blo);         \
  y = (alo * blo) - err3

#define Two_Product(a, b, x, y) \
  x = (double)(a * b);          \
  Two_Product_Tail(a, b, x, y)

// Cheaper form of the product tail for a * a: one split instead of two, with the two equal cross
// terms folded into (ahi + ahi) * alo.
#define Square_Tail(a, x, y)        \
  Split(a, ahi, alo);               \
  err1 = x - (ahi * ahi);           \
  err3 = err1 - ((ahi + ahi) * alo); \
  y = (alo * alo) - err3

#define Square(a, x, y) \
  x = (double)(a * a);  \
  Square_Tail(a, x, y)

// Adds one double to a two-component value and gives three components, x2 the largest and x0 the
// smallest. The carry travels upwards through _i, which the calling function has to declare.
#define Two_One_Sum(a1, a0, b, x2, x1, x0) \
  Two_Sum(a0, b, _i, x0);                  \
  Two_Sum(a1, _i, x2, x1)

#define Two_One_Diff(a1, a0, b, x2, x1, x0) \
  Two_Diff(a0, b, _i, x0);                  \
  Two_Sum(a1, _i, x2, x1)

#define Two_Two_Sum(a1, a0, b1, b0, x3, x2, x1, x0) \
  Two_One_Sum(a1, a0, b0, _j, _0, x0);              \
  Two_One_Sum(_j, _0, b1, x3, x2, x1)

// Computes (a1 + a0) - (b1 + b0) exactly as four components by subtracting b0 first and then b1.
// Applied to two Two_Product results it gives an exact 2x2 determinant, which is how the
// predicates below use it.
#define Two_Two_Diff(a1, a0, b1, b0, x3, x2, x1, x0) \
  Two_One_Diff(a1, a0, b0, _j, _0, x0);              \
  Two_One_Diff(_j, _0, b1, x3, x2, x1)

/// Sum of two expansions, eliminating zero components. h may not alias e or f.
int FastExpansionSumZeroElim(int elen, const double* e, int flen, const double* f, double* h) {
  // Merges both inputs by increasing magnitude and carries a running sum Q, writing out each
  // non-zero rounding error. Both inputs must hold at least one component, be ordered smallest
  // first and not overlap. h needs room for elen + flen values and comes out in the same order, so
  // its last component is the largest and carries the sign.
  double Q, Qnew, hh, bvirt, avirt, bround, around;
  double enow = e[0], fnow = f[0];
  int eindex = 0, findex = 0, hindex = 0;
  // Tests without calling fabs whether enow is the smaller in magnitude. With enow = 3 and fnow =
  // -5 both comparisons are false, hence equal, and enow is taken; with fnow = 2 they differ and
  // fnow is taken.
  if ((fnow > enow) == (fnow > -enow)) {
    Q = enow;
    enow = e[++eindex];
  } else {
    Q = fnow;
    fnow = f[++findex];
  }
  if ((eindex < elen) && (findex < flen)) {
    if ((fnow > enow) == (fnow > -enow)) {
      // The fast form is allowed here because Q is the smallest component of the merge and the one
      // being added is at least as large. Later steps use Two_Sum, since Q has accumulated by then
      // and that ordering is no longer assumed.
      Fast_Two_Sum(enow, Q, Qnew, hh);
      enow = e[++eindex];
    } else {
      Fast_Two_Sum(fnow, Q, Qnew, hh);
      fnow = f[++findex];
    }
    Q = Qnew;
    if (hh != 0.0) h[hindex++] = hh;
    while ((eindex < elen) && (findex < flen)) {
      if ((fnow > enow) == (fnow > -enow)) {
        Two_Sum(Q, enow, Qnew, hh);
        enow = e[++eindex];
      } else {
        Two_Sum(Q, fnow, Qnew, hh);
        fnow = f[++findex];
      }
      Q = Qnew;
      if (hh != 0.0) h[hindex++] = hh;
    }
  }
  // One input is used up, so the rest of the other is added without comparisons. At most one of
  // this loop and the next one runs.
  while (eindex < elen) {
    Two_Sum(Q, enow, Qnew, hh);
    enow = e[++eindex];
    Q = Qnew;
    if (hh != 0.0) h[hindex++] = hh;
  }
  while (findex < flen) {
    Two_Sum(Q, fnow, Qnew, hh);
    fnow = f[++findex];
    Q = Qnew;
    if (hh != 0.0) h[hindex++] = hh;
  }
  // A zero result is still stored as one component, 0.0. Callers can therefore rely on a length of
  // at least 1 and read the last element.
  if ((Q != 0.0) || (hindex == 0)) h[hindex++] = Q;
  return hindex;
}

/// Expansion times a scalar, eliminating zero components. h may not alias e.
int ScaleExpansionZeroElim(int elen, const double* e, double b, double* h, double splitter) {
  // Multiplies each component by b exactly and folds the two-part products into a running sum Q.
  // Every input component yields up to two output components, so h needs room for 2 * elen values.
  // The input must have at least one component, ordered smallest first.
  double Q, sum, hh, product1, product0, enow;
  double bvirt, avirt, bround, around;
  double c, abig, ahi, alo, bhi, blo, err1, err2, err3;
  // b is the same factor for the whole loop, so it is split once here and its halves are reused
  // for each component.
  Split(b, bhi, blo);
  Q = e[0] * b;
  {
    // The lowest product has nothing beneath it to carry in, so its tail is the first output
    // component and its rounded value starts Q.
    double a = e[0];
    Split(a, ahi, alo);
    err1 = Q - (ahi * bhi);
    err2 = err1 - (alo * bhi);
    err3 = err2 - (ahi * blo);
    hh = (alo * blo) - err3;
  }
  int hindex = 0;
  if (hh != 0) h[hindex++] = hh;
  for (int eindex = 1; eindex < elen; eindex++) {
    enow = e[eindex];
    product1 = enow * b;
    Split(enow, ahi, alo);
    err1 = product1 - (ahi * bhi);
    err2 = err1 - (alo * bhi);
    err3 = err2 - (ahi * blo);
    product0 = (alo * blo) - err3;
    // Two sums per component: the low part of the product joins the carry first, then the high
    // part is added. The second can be the fast form because product1 dominates the sum below it.
    Two_Sum(Q, product0, sum, hh);
    if (hh != 0) h[hindex++] = hh;
    Fast_Two_Sum(product1, sum, Q, hh);
    if (hh != 0) h[hindex++] = hh;
  }
  if ((Q != 0.0) || (hindex == 0)) h[hindex++] = Q;
  return hindex;
}

/// Approximate value of an expansion: the plain sum of its components.
double Estimate(int elen, const double* e) {
  // Components are ordered smallest first, so small contributions accumulate before the large
  // ones. The result is rounded, which is why callers compare it with an error bound before using
  // its sign.
  double Q = e[0];
  for (int eindex = 1; eindex < elen; eindex++) Q += e[eindex];
  return Q;
}

/// A coordinate tail counts as zero when it lies within the mesher's tolerance of zero.
inline bool TailIsZero(double tail) { return trirec::Equal(tail, 0.0); }

}  // namespace

bool tri_equal(double a, double b) { return trirec::Equal(a, b); }

// Derives the roundoff unit, the splitter and the error bounds from the arithmetic of the running
// machine. The adaptive predicates read these members, so this must run before the first of them
// is called.
void CTriMesher::ExactInit() {
  double half = 0.5;
  double check = 1.0, lastcheck;
  bool everyOther = true;
  m_epsilon = 1.0;
  m_splitter = 1.0;
  // Halve epsilon until 1 + epsilon rounds to 1; the splitter doubles at every second halving.
  do {
    // Comparing with the previous value as well ends the loop if check ever stops changing without
    // reaching 1. For IEEE doubles the loop ends after 53 halvings, with epsilon = 2^-53, because
    // 1 + 2^-53 rounds back to 1.
    lastcheck = check;
    m_epsilon *= half;
    // Doubling on every second pass gives a power of two with about half the mantissa's exponent.
    // Passes 1, 3, ... 53 make 27 doublings, so the value is 2^27, and the final increment turns
    // it into 134217729.
    if (everyOther) m_splitter *= 2.0;
    everyOther = !everyOther;
    check = 1.0 + m_epsilon;
  } while ((check != 1.0) && (check != lastcheck));
  m_splitter += 1.0;
  if (m_verbose > 1) {
    tri_printf(3, "Floating point roundoff is of magnitude %.17g\n", m_epsilon);
    tri_printf(3, "Floating point splitter is %.17g\n", m_splitter);
  }
  const double e = m_epsilon;
  // Each bound is a multiple of the roundoff, with a small extra term that covers rounding in the
  // evaluation of the bound itself. The A bounds serve the plain floating-point determinant and
  // the B bounds the estimate of the exact determinant of the rounded differences. The C bounds
  // are of order e * e because they cover what the first-order tail correction leaves out;
  // m_resulterrbound covers the rounding of the estimate.
  m_resulterrbound = (3.0 + 8.0 * e) * e;
  m_ccwerrboundA = (3.0 + 16.0 * e) * e;
  m_ccwerrboundB = (2.0 + 12.0 * e) * e;
  m_ccwerrboundC = (9.0 + 64.0 * e) * e * e;
  m_iccerrboundA = (10.0 + 96.0 * e) * e;
  m_iccerrboundB = (4.0 + 48.0 * e) * e;
  m_iccerrboundC = (44.0 + 576.0 * e) * e * e;
}

double CTriMesher::CounterClockwise(const double* pa, const double* pb, const double* pc) { return Ccw(pa, pb, pc); }

// Filter in front of the adaptive code. The caller supplies the two products whose difference is
// the determinant, and the points are needed only if that difference is too close to zero. For a =
// (1, 0), b = (0, 1), c = (0, 0) the products are 1 and 0, and the positive result means
// counterclockwise.
double CTriMesher::CounterClockwiseExact(const double* pa, const double* pb, const double* pc, double detleft,
                                         double detright) {
  m_counterclockcount++;
  const double det = detleft - detright;

  double detsum;
  if (detleft > 0.0) {
    // When the products differ in sign, or one is zero, the subtraction cannot cancel and the sign
    // of det is already right. For example 6 - (-2) = 8 needs no error check.
    if (detright <= 0.0) return det;
    detsum = detleft + detright;
  } else if (detleft < 0.0) {
    if (detright >= 0.0) return det;
    detsum = -detleft - detright;
  } else {
    return det;
  }
  // Cancellation is judged against the size of the products. With detleft = 1 and detright = 1 -
  // 2^-53, det is about 1.1e-16 but the bound is about 6.7e-16, so the sign is not trusted and the
  // adaptive code decides.
  const double errbound = m_ccwerrboundA * detsum;
  if ((det >= errbound) || (-det >= errbound)) return det;
  return CounterClockwiseAdapt(pa, pb, pc, detsum);
}

// Refines the determinant in stages and returns as soon as its magnitude reaches the error bound
// of the current stage. detsum must be the sum of the magnitudes of the two products for these
// same points, since the bounds are scaled by it.
double CTriMesher::CounterClockwiseAdapt(const double* pa, const double* pb, const double* pc, double detsum) {
  double acx, acy, bcx, bcy;
  double acxtail, acytail, bcxtail, bcytail;
  double detleft, detright, detlefttail, detrighttail;
  double det, errbound;
  double B[4], C1[8], C2[12], D[16];
  double B3;
  int C1length, C2length, Dlength;
  double u[4];
  double u3;
  double s1, t1, s0, t0;
  // The macros assign these locals by name, so they must be declared with exactly these spellings
  // in each function that uses the macros.
  double bvirt, avirt, bround, around;
  double c, abig, ahi, alo, bhi, blo, err1, err2, err3;
  double _i, _j, _0;
  const double splitter = m_splitter;

  // These differences are rounded. The first stage treats them as if they were exact, and the
  // later stages bring back what the rounding dropped.
  acx = pa[0] - pc[0];
  bcx = pb[0] - pc[0];
  acy = pa[1] - pc[1];
  bcy = pb[1] - pc[1];

  Two_Product(acx, bcy, detleft, detlefttail);
  Two_Product(acy, bcx, detright, detrighttail);
  // B holds the exact value of acx * bcy - acy * bcx as four components, smallest first. It stays
  // in use as the base to which the tail products are added below.
  Two_Two_Diff(detleft, detlefttail, detright, detrighttail, B3, B[2], B[1], B[0]);
  B[3] = B3;

  det = Estimate(4, B);
  errbound = m_ccwerrboundB * detsum;
  if ((det >= errbound) || (-det >= errbound)) return det;

  // Recovers the rounding errors of the four subtractions, so that for example pa[0] - pc[0]
  // equals acx + acxtail exactly.
  Two_Diff_Tail(pa[0], pc[0], acx, acxtail);
  Two_Diff_Tail(pb[0], pc[0], bcx, bcxtail);
  Two_Diff_Tail(pa[1], pc[1], acy, acytail);
  Two_Diff_Tail(pb[1], pc[1], bcy, bcytail);

  // With no tail to account for, B already stands for the whole determinant and its estimate is
  // the answer.
  if (TailIsZero(acxtail) && TailIsZero(acytail) && TailIsZero(bcxtail) && TailIsZero(bcytail)) return det;

  // The bound has to be taken from det before the next line changes it, because its second term
  // measures the error of the estimate itself.
  errbound = m_ccwerrboundC * detsum + m_resulterrbound * Absolute(det);
  // Expands (acx + acxtail) * (bcy + bcytail) - (acy + acytail) * (bcx + bcxtail) and adds the
  // terms that contain one tail. The tail-by-tail products are left to the error bound.
  det += (acx * bcytail + bcy * acxtail) - (acy * bcxtail + bcx * acytail);
  if ((det >= errbound) || (-det >= errbound)) return det;

  // From here the remaining terms are added as expansions: first a's tails times b's differences,
  // then a's differences times b's tails, then tail times tail. Each group adds up to four
  // components, so the lengths grow 4, 8, 12, 16, matching B, C1, C2 and D.
  Two_Product(acxtail, bcy, s1, s0);
  Two_Product(acytail, bcx, t1, t0);
  Two_Two_Diff(s1, s0, t1, t0, u3, u[2], u[1], u[0]);
  u[3] = u3;
  C1length = FastExpansionSumZeroElim(4, B, 4, u, C1);

  Two_Product(acx, bcytail, s1, s0);
  Two_Product(acy, bcxtail, t1, t0);
  Two_Two_Diff(s1, s0, t1, t0, u3, u[2], u[1], u[0]);
  u[3] = u3;
  C2length = FastExpansionSumZeroElim(C1length, C1, 4, u, C2);

  Two_Product(acxtail, bcytail, s1, s0);
  Two_Product(acytail, bcxtail, t1, t0);
  Two_Two_Diff(s1, s0, t1, t0, u3, u[2], u[1], u[0]);
  u[3] = u3;
  Dlength = FastExpansionSumZeroElim(C2length, C2, 4, u, D);

  // The last component is the largest and outweighs the rest together, so it has the right sign
  // and is close to the full value.
  return D[Dlength - 1];
}

double CTriMesher::InCircle(const double* pa, const double* pb, const double* pc, const double* pd) {
  return InCirc(pa, pb, pc, pd);
}

// Filter in front of the adaptive in-circle code, working on coordinates relative to pd. With a,
// b, c counterclockwise, a positive result means d lies inside their circle. For a = (1, 0), b =
// (0, 1), c = (-1, 0), d = (0, 0) the determinant is 1 + 0 + 1 = 2.
double CTriMesher::InCircleExact(const double* pa, const double* pb, const double* pc, const double* pd) {
  m_incirclecount++;
  const double adx = pa[0] - pd[0];
  const double bdx = pb[0] - pd[0];
  const double cdx = pc[0] - pd[0];
  const double ady = pa[1] - pd[1];
  const double bdy = pb[1] - pd[1];
  const double cdy = pc[1] - pd[1];

  const double bdxcdy = bdx * cdy;
  const double cdxbdy = cdx * bdy;
  // The lift is the squared distance from pd. Each one multiplies the 2x2 determinant of the other
  // two points.
  const double alift = adx * adx + ady * ady;

  const double cdxady = cdx * ady;
  const double adxcdy = adx * cdy;
  const double blift = bdx * bdx + bdy * bdy;

  const double adxbdy = adx * bdy;
  const double bdxady = bdx * ady;
  const double clift = cdx * cdx + cdy * cdy;

  const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);

  // The same expression as det with magnitudes in place of signed terms, so it measures how large
  // the terms were before any cancellation. In the example above it is 2, which makes the bound
  // about 2.2e-15.
  const double permanent = (Absolute(bdxcdy) + Absolute(cdxbdy)) * alift +
                           (Absolute(cdxady) + Absolute(adxcdy)) * blift +
                           (Absolute(adxbdy) + Absolute(bdxady)) * clift;
  const double errbound = m_iccerrboundA * permanent;
  // The comparison is strict, so when det and the bound are both zero the adaptive code is still
  // entered; its first test uses >= and returns the zero.
  if ((det > errbound) || (-det > errbound)) return det;
  return InCircleAdapt(pa, pb, pc, pd, permanent);
}

// Follows the same staging as CounterClockwiseAdapt: exact determinant of the rounded differences,
// first-order tail correction, then the full expansion. permanent must come from the same four
// points, because each error bound is scaled by it.
double CTriMesher::InCircleAdapt(const double* pa, const double* pb, const double* pc, const double* pd,
                                 double permanent) {
  double adx, bdx, cdx, ady, bdy, cdy;
  double det, errbound;

  double bdxcdy1, cdxbdy1, cdxady1, adxcdy1, adxbdy1, bdxady1;
  double bdxcdy0, cdxbdy0, cdxady0, adxcdy0, adxbdy0, bdxady0;
  // Buffer sizes follow the worst case of the two helpers: scaling doubles the length and summing
  // adds the lengths. So bc with 4 components gives axbc 8, axxbc 16 and adet 32. Changing the
  // order of the operations means resizing these arrays.
  double bc[4], ca[4], ab[4];
  double bc3, ca3, ab3;
  double axbc[8], axxbc[16], aybc[8], ayybc[16], adet[32];
  int axbclen, axxbclen, aybclen, ayybclen, alen;
  double bxca[8], bxxca[16], byca[8], byyca[16], bdet[32];
  int bxcalen, bxxcalen, bycalen, byycalen, blen;
  double cxab[8], cxxab[16], cyab[8], cyyab[16], cdet[32];
  int cxablen, cxxablen, cyablen, cyyablen, clen;
  double abdet[64];
  int ablen;
  // The capacity is the worst case of the whole sum: 96 components from the first stage, 6 * 48 =
  // 288 from the single-tail blocks, and 3 * (144 + 112) = 768 from the higher-order blocks,
  // together 1152.
  double fin1[1152], fin2[1152];
  double *finnow, *finother, *finswap;
  int finlength;

  double adxtail, bdxtail, cdxtail, adytail, bdytail, cdytail;
  double adxadx1, adyady1, bdxbdx1, bdybdy1, cdxcdx1, cdycdy1;
  double adxadx0, adyady0, bdxbdx0, bdybdy0, cdxcdx0, cdycdy0;
  double aa[4], bb[4], cc[4];
  double aa3, bb3, cc3;
  double ti1, tj1;
  double ti0, tj0;
  double u[4], v[4];
  double u3, v3;
  double temp8[8], temp16a[16], temp16b[16], temp16c[16];
  double temp32a[32], temp32b[32], temp48[48], temp64[64];
  int temp8len, temp16alen, temp16blen, temp16clen;
  int temp32alen, temp32blen, temp48len, temp64len;
  double axtbb[8], axtcc[8], aytbb[8], aytcc[8];
  int axtbblen, axtcclen, aytbblen, aytcclen;
  double bxtaa[8], bxtcc[8], bytaa[8], bytcc[8];
  int bxtaalen, bxtcclen, bytaalen, bytcclen;
  double cxtaa[8], cxtbb[8], cytaa[8], cytbb[8];
  int cxtaalen, cxtbblen, cytaalen, cytbblen;
  double axtbc[8], aytbc[8], bxtca[8], bytca[8], cxtab[8], cytab[8];
  // These lengths are set in the single-tail blocks and read again in the higher-order blocks.
  // Both places test the same tail for non-zero, so a length is assigned before it is used.
  int axtbclen = 0, aytbclen = 0, bxtcalen = 0, bytcalen = 0, cxtablen = 0, cytablen = 0;
  double axtbct[16], aytbct[16], bxtcat[16], bytcat[16], cxtabt[16], cytabt[16];
  int axtbctlen, aytbctlen, bxtcatlen, bytcatlen, cxtabtlen, cytabtlen;
  double axtbctt[8], aytbctt[8], bxtcatt[8];
  double bytcatt[8], cxtabtt[8], cytabtt[8];
  int axtbcttlen, aytbcttlen, bxtcattlen, bytcattlen, cxtabttlen, cytabttlen;
  double abt[8], bct[8], cat[8];
  int abtlen, bctlen, catlen;
  double abtt[4], bctt[4], catt[4];
  int abttlen, bcttlen, cattlen;
  double abtt3, bctt3, catt3;
  double negate;

  double bvirt, avirt, bround, around;
  double c, abig, ahi, alo, bhi, blo, err1, err2, err3;
  double _i, _j, _0;
  const double splitter = m_splitter;

  // Repeats the subtractions of InCircleExact and so gets the same rounded values. The tails
  // computed further down are relative to exactly these numbers.
  adx = pa[0] - pd[0];
  bdx = pb[0] - pd[0];
  cdx = pc[0] - pd[0];
  ady = pa[1] - pd[1];
  bdy = pb[1] - pd[1];
  cdy = pc[1] - pd[1];

  // Builds a's share of the determinant: bc is the exact 2x2 determinant of b and c, scaled twice
  // by adx and twice by ady, and the two results are summed. This equals alift * bc without
  // rounding the lift.
  Two_Product(bdx, cdy, bdxcdy1, bdxcdy0);
  Two_Product(cdx, bdy, cdxbdy1, cdxbdy0);
  Two_Two_Diff(bdxcdy1, bdxcdy0, cdxbdy1, cdxbdy0, bc3, bc[2], bc[1], bc[0]);
  bc[3] = bc3;
  axbclen = ScaleExpansionZeroElim(4, bc, adx, axbc, splitter);
  axxbclen = ScaleExpansionZeroElim(axbclen, axbc, adx, axxbc, splitter);
  aybclen = ScaleExpansionZeroElim(4, bc, ady, aybc, splitter);
  ayybclen = ScaleExpansionZeroElim(aybclen, aybc, ady, ayybc, splitter);
  alen = FastExpansionSumZeroElim(axxbclen, axxbc, ayybclen, ayybc, adet);

  // b's share, built the same way. The determinant is taken as c times a, not a times c, so that
  // all three shares are added with a plus sign.
  Two_Product(cdx, ady, cdxady1, cdxady0);
  Two_Product(adx, cdy, adxcdy1, adxcdy0);
  Two_Two_Diff(cdxady1, cdxady0, adxcdy1, adxcdy0, ca3, ca[2], ca[1], ca[0]);
  ca[3] = ca3;
  bxcalen = ScaleExpansionZeroElim(4, ca, bdx, bxca, splitter);
  bxxcalen = ScaleExpansionZeroElim(bxcalen, bxca, bdx, bxxca, splitter);
  bycalen = ScaleExpansionZeroElim(4, ca, bdy, byca, splitter);
  byycalen = ScaleExpansionZeroElim(bycalen, byca, bdy, byyca, splitter);
  blen = FastExpansionSumZeroElim(bxxcalen, bxxca, byycalen, byyca, bdet);

  Two_Product(adx, bdy, adxbdy1, adxbdy0);
  Two_Product(bdx, ady, bdxady1, bdxady0);
  Two_Two_Diff(adxbdy1, adxbdy0, bdxady1, bdxady0, ab3, ab[2], ab[1], ab[0]);
  ab[3] = ab3;
  cxablen = ScaleExpansionZeroElim(4, ab, cdx, cxab, splitter);
  cxxablen = ScaleExpansionZeroElim(cxablen, cxab, cdx, cxxab, splitter);
  cyablen = ScaleExpansionZeroElim(4, ab, cdy, cyab, splitter);
  cyyablen = ScaleExpansionZeroElim(cyablen, cyab, cdy, cyyab, splitter);
  clen = FastExpansionSumZeroElim(cxxablen, cxxab, cyyablen, cyyab, cdet);

  // fin1 now holds the exact determinant of the rounded differences in up to 96 components. It is
  // also the starting value of the accumulation in the last stage.
  ablen = FastExpansionSumZeroElim(alen, adet, blen, bdet, abdet);
  finlength = FastExpansionSumZeroElim(ablen, abdet, clen, cdet, fin1);

  det = Estimate(finlength, fin1);
  errbound = m_iccerrboundB * permanent;
  if ((det >= errbound) || (-det >= errbound)) return det;

  // Worked out only now, since most of the cost of the later stages is avoided when the estimate
  // above already clears its bound.
  Two_Diff_Tail(pa[0], pd[0], adx, adxtail);
  Two_Diff_Tail(pa[1], pd[1], ady, adytail);
  Two_Diff_Tail(pb[0], pd[0], bdx, bdxtail);
  Two_Diff_Tail(pb[1], pd[1], bdy, bdytail);
  Two_Diff_Tail(pc[0], pd[0], cdx, cdxtail);
  Two_Diff_Tail(pc[1], pd[1], cdy, cdytail);
  if (TailIsZero(adxtail) && TailIsZero(bdxtail) && TailIsZero(cdxtail) && TailIsZero(adytail) &&
      TailIsZero(bdytail) && TailIsZero(cdytail)) {
    return det;
  }

  // As in the orientation test, the bound must use det before the correction is added to it.
  errbound = m_iccerrboundC * permanent + m_resulterrbound * Absolute(det);
  // Adds the terms that are linear in a tail. Each point contributes its lift times the change in
  // the others' 2x2 determinant, plus the change in its lift, such as 2 * (adx * adxtail + ady *
  // adytail), times the unchanged determinant.
  det += ((adx * adx + ady * ady) * ((bdx * cdytail + cdy * bdxtail) - (bdy * cdxtail + cdx * bdytail)) +
          2.0 * (adx * adxtail + ady * adytail) * (bdx * cdy - bdy * cdx)) +
         ((bdx * bdx + bdy * bdy) * ((cdx * adytail + ady * cdxtail) - (cdy * adxtail + adx * cdytail)) +
          2.0 * (bdx * bdxtail + bdy * bdytail) * (cdx * ady - cdy * adx)) +
         ((cdx * cdx + cdy * cdy) * ((adx * bdytail + bdy * adxtail) - (ady * bdxtail + bdx * adytail)) +
          2.0 * (cdx * cdxtail + cdy * cdytail) * (adx * bdy - ady * bdx));
  if ((det >= errbound) || (-det >= errbound)) return det;

  finnow = fin1;
  finother = fin2;

  // aa is the exact lift of a. The terms that use it contain a tail of b or c, so it is left unset
  // when those four are zero. The guards here and at the uses must stay in step; bb and cc follow
  // the same pattern.
  if ((bdxtail != 0.0) || (bdytail != 0.0) || (cdxtail != 0.0) || (cdytail != 0.0)) {
    Square(adx, adxadx1, adxadx0);
    Square(ady, adyady1, adyady0);
    Two_Two_Sum(adxadx1, adxadx0, adyady1, adyady0, aa3, aa[2], aa[1], aa[0]);
    aa[3] = aa3;
  }
  if ((cdxtail != 0.0) || (cdytail != 0.0) || (adxtail != 0.0) || (adytail != 0.0)) {
    Square(bdx, bdxbdx1, bdxbdx0);
    Square(bdy, bdybdy1, bdybdy0);
    Two_Two_Sum(bdxbdx1, bdxbdx0, bdybdy1, bdybdy0, bb3, bb[2], bb[1], bb[0]);
    bb[3] = bb3;
  }
  if ((adxtail != 0.0) || (adytail != 0.0) || (bdxtail != 0.0) || (bdytail != 0.0)) {
    Square(cdx, cdxcdx1, cdxcdx0);
    Square(cdy, cdycdy1, cdycdy0);
    Two_Two_Sum(cdxcdx1, cdxcdx0, cdycdy1, cdycdy0, cc3, cc[2], cc[1], cc[0]);
    cc[3] = cc3;
  }

// Adds an expansion to the running total. The sum cannot be written over its own input, so the
// result goes to the spare buffer and the two pointers are swapped. finnow is the current total
// after each use, and it may be either fin1 or fin2.
#define FIN_ADD(len, arr)                                                       \
  finlength = FastExpansionSumZeroElim(finlength, finnow, len, arr, finother); \
  finswap = finnow;                                                             \
  finnow = finother;                                                            \
  finother = finswap

  // Each of the next six blocks adds one tail times the derivative of the determinant with respect
  // to that coordinate. For adx the derivative is 2 * adx * bc + cc * bdy - bb * cdy, which gives
  // the three products of up to 16 components and the sum of up to 48.
  if (adxtail != 0.0) {
    axtbclen = ScaleExpansionZeroElim(4, bc, adxtail, axtbc, splitter);
    temp16alen = ScaleExpansionZeroElim(axtbclen, axtbc, 2.0 * adx, temp16a, splitter);
    axtcclen = ScaleExpansionZeroElim(4, cc, adxtail, axtcc, splitter);
    temp16blen = ScaleExpansionZeroElim(axtcclen, axtcc, bdy, temp16b, splitter);
    axtbblen = ScaleExpansionZeroElim(4, bb, adxtail, axtbb, splitter);
    temp16clen = ScaleExpansionZeroElim(axtbblen, axtbb, -cdy, temp16c, splitter);
    temp32alen = FastExpansionSumZeroElim(temp16alen, temp16a, temp16blen, temp16b, temp32a);
    temp48len = FastExpansionSumZeroElim(temp16clen, temp16c, temp32alen, temp32a, temp48);
    FIN_ADD(temp48len, temp48);
  }
  // The derivative for ady is 2 * ady * bc + bb * cdx - cc * bdx. The signs of the lift terms are
  // the reverse of the x case, because x and y play opposite roles in the 2x2 determinants.
  if (adytail != 0.0) {
    aytbclen = ScaleExpansionZeroElim(4, bc, adytail, aytbc, splitter);
    temp16alen = ScaleExpansionZeroElim(aytbclen, aytbc, 2.0 * ady, temp16a, splitter);
    aytbblen = ScaleExpansionZeroElim(4, bb, adytail, aytbb, splitter);
    temp16blen = ScaleExpansionZeroElim(aytbblen, aytbb, cdx, temp16b, splitter);
    aytcclen = ScaleExpansionZeroElim(4, cc, adytail, aytcc, splitter);
    temp16clen = ScaleExpansionZeroElim(aytcclen, aytcc, -bdx, temp16c, splitter);
    temp32alen = FastExpansionSumZeroElim(temp16alen, temp16a, temp16blen, temp16b, temp32a);
    temp48len = FastExpansionSumZeroElim(temp16clen, temp16c, temp32alen, temp32a, temp48);
    FIN_ADD(temp48len, temp48);
  }
  // For b the cofactor is ca and the lifts involved are those of a and c.
  if (bdxtail != 0.0) {
    bxtcalen = ScaleExpansionZeroElim(4, ca, bdxtail, bxtca, splitter);
    temp16alen = ScaleExpansionZeroElim(bxtcalen, bxtca, 2.0 * bdx, temp16a, splitter);
    bxtaalen = ScaleExpansionZeroElim(4, aa, bdxtail, bxtaa, splitter);
    temp16blen = ScaleExpansionZeroElim(bxtaalen, bxtaa, cdy, temp16b, splitter);
    bxtcclen = ScaleExpansionZeroElim(4, cc, bdxtail, bxtcc, splitter);
    temp16clen = ScaleExpansionZeroElim(bxtcclen, bxtcc, -ady, temp16c, splitter);
    temp32alen = FastExpansionSumZeroElim(temp16alen, temp16a, temp16blen, temp16b, temp32a);
    temp48len = FastExpansionSumZeroElim(temp16clen, temp16c, temp32alen, temp32a, temp48);
    FIN_ADD(temp48len, temp48);
  }
  if (bdytail != 0.0) {
    bytcalen = ScaleExpansionZeroElim(4, ca, bdytail, bytca, splitter);
    temp16alen = ScaleExpansionZeroElim(bytcalen, bytca, 2.0 * bdy, temp16a, splitter);
    bytcclen = ScaleExpansionZeroElim(4, cc, bdytail, bytcc, splitter);
    temp16blen = ScaleExpansionZeroElim(bytcclen, bytcc, adx, temp16b, splitter);
    bytaalen = ScaleExpansionZeroElim(4, aa, bdytail, bytaa, splitter);
    temp16clen = ScaleExpansionZeroElim(bytaalen, bytaa, -cdx, temp16c, splitter);
    temp32alen = FastExpansionSumZeroElim(temp16alen, temp16a, temp16blen, temp16b, temp32a);
    temp48len = FastExpansionSumZeroElim(temp16clen, temp16c, temp32alen, temp32a, temp48);
    FIN_ADD(temp48len, temp48);
  }
  // For c the cofactor is ab and the lifts involved are those of a and b.
  if (cdxtail != 0.0) {
    cxtablen = ScaleExpansionZeroElim(4, ab, cdxtail, cxtab, splitter);
    temp16alen = ScaleExpansionZeroElim(cxtablen, cxtab, 2.0 * cdx, temp16a, splitter);
    cxtbblen = ScaleExpansionZeroElim(4, bb, cdxtail, cxtbb, splitter);
    temp16blen = ScaleExpansionZeroElim(cxtbblen, cxtbb, ady, temp16b, splitter);
    cxtaalen = ScaleExpansionZeroElim(4, aa, cdxtail, cxtaa, splitter);
    temp16clen = ScaleExpansionZeroElim(cxtaalen, cxtaa, -bdy, temp16c, splitter);
    temp32alen = FastExpansionSumZeroElim(temp16alen, temp16a, temp16blen, temp16b, temp32a);
    temp48len = FastExpansionSumZeroElim(temp16clen, temp16c, temp32alen, temp32a, temp48);
    FIN_ADD(temp48len, temp48);
  }
  if (cdytail != 0.0) {
    cytablen = ScaleExpansionZeroElim(4, ab, cdytail, cytab, splitter);
    temp16alen = ScaleExpansionZeroElim(cytablen, cytab, 2.0 * cdy, temp16a, splitter);
    cytaalen = ScaleExpansionZeroElim(4, aa, cdytail, cytaa, splitter);
    temp16blen = ScaleExpansionZeroElim(cytaalen, cytaa, bdx, temp16b, splitter);
    cytbblen = ScaleExpansionZeroElim(4, bb, cdytail, cytbb, splitter);
    temp16clen = ScaleExpansionZeroElim(cytbblen, cytbb, -adx, temp16c, splitter);
    temp32alen = FastExpansionSumZeroElim(temp16alen, temp16a, temp16blen, temp16b, temp32a);
    temp48len = FastExpansionSumZeroElim(temp16clen, temp16c, temp32alen, temp32a, temp48);
    FIN_ADD(temp48len, temp48);
  }

  // The remaining blocks add the terms with two or more tails. This one covers the change in a's
  // lift, 2 * adx * adxtail + adxtail * adxtail and the same for y, combined with the changes in
  // the determinant of b and c.
  if ((adxtail != 0.0) || (adytail != 0.0)) {
    if ((bdxtail != 0.0) || (bdytail != 0.0) || (cdxtail != 0.0) || (cdytail != 0.0)) {
      // bct collects the terms of the b-c determinant with one tail, and bctt the terms with two.
      // Together bc + bct + bctt is the determinant of the unrounded differences.
      Two_Product(bdxtail, cdy, ti1, ti0);
      Two_Product(bdx, cdytail, tj1, tj0);
      Two_Two_Sum(ti1, ti0, tj1, tj0, u3, u[2], u[1], u[0]);
      u[3] = u3;
      // The macro repeats its argument in the text, so the negated factor is put in a plain
      // variable first. Negation is exact, which lets the subtraction be done as a sum.
      negate = -bdy;
      Two_Product(cdxtail, negate, ti1, ti0);
      negate = -bdytail;
      Two_Product(cdx, negate, tj1, tj0);
      Two_Two_Sum(ti1, ti0, tj1, tj0, v3, v[2], v[1], v[0]);
      v[3] = v3;
      bctlen = FastExpansionSumZeroElim(4, u, 4, v, bct);
      Two_Product(bdxtail, cdytail, ti1, ti0);
      Two_Product(cdxtail, bdytail, tj1, tj0);
      Two_Two_Diff(ti1, ti0, tj1, tj0, bctt3, bctt[2], bctt[1], bctt[0]);
      bctt[3] = bctt3;
      bcttlen = 4;
    } else {
      // b and c have no tails, so both corrections are zero. They are stored as one-component
      // expansions because the scaling helper reads the first component unconditionally.
      bct[0] = 0.0;
      bctlen = 1;
      bctt[0] = 0.0;
      bcttlen = 1;
    }
    if (adxtail != 0.0) {
      // axtbc already contains bc * adxtail, so one more scaling gives the adxtail * adxtail * bc
      // term. The following two lines build 2 * adx * adxtail * bct.
      temp16alen = ScaleExpansionZeroElim(axtbclen, axtbc, adxtail, temp16a, splitter);
      axtbctlen = ScaleExpansionZeroElim(bctlen, bct, adxtail, axtbct, splitter);
      temp32alen = ScaleExpansionZeroElim(axtbctlen, axtbct, 2.0 * adx, temp32a, splitter);
      temp48len = FastExpansionSumZeroElim(temp16alen, temp16a, temp32alen, temp32a, temp48);
      FIN_ADD(temp48len, temp48);
      // A product of two tails, one of a and one of b, belongs to the a-b determinant and is
      // multiplied by c's lift. Each such product has exactly one x tail and is added in that
      // tail's block, which is why the y blocks have no counterpart.
      if (bdytail != 0.0) {
        temp8len = ScaleExpansionZeroElim(4, cc, adxtail, temp8, splitter);
        temp16alen = ScaleExpansionZeroElim(temp8len, temp8, bdytail, temp16a, splitter);
        FIN_ADD(temp16alen, temp16a);
      }
      // The matching product of a's x tail and c's y tail. It enters the c-a determinant with a
      // minus sign, hence -adxtail, and is multiplied by b's lift.
      if (cdytail != 0.0) {
        temp8len = ScaleExpansionZeroElim(4, bb, -adxtail, temp8, splitter);
        temp16alen = ScaleExpansionZeroElim(temp8len, temp8, cdytail, temp16a, splitter);
        FIN_ADD(temp16alen, temp16a);
      }
      // temp32a can be reused because its earlier content is already in the total. This part adds
      // the terms of highest order: adxtail squared times bct, and both lift changes times bctt.
      temp32alen = ScaleExpansionZeroElim(axtbctlen, axtbct, adxtail, temp32a, splitter);
      axtbcttlen = ScaleExpansionZeroElim(bcttlen, bctt, adxtail, axtbctt, splitter);
      temp16alen = ScaleExpansionZeroElim(axtbcttlen, axtbctt, 2.0 * adx, temp16a, splitter);
      temp16blen = ScaleExpansionZeroElim(axtbcttlen, axtbctt, adxtail, temp16b, splitter);
      temp32blen = FastExpansionSumZeroElim(temp16alen, temp16a, temp16blen, temp16b, temp32b);
      temp64len = FastExpansionSumZeroElim(temp32alen, temp32a, temp32blen, temp32b, temp64);
      FIN_ADD(temp64len, temp64);
    }
    if (adytail != 0.0) {
      temp16alen = ScaleExpansionZeroElim(aytbclen, aytbc, adytail, temp16a, splitter);
      aytbctlen = ScaleExpansionZeroElim(bctlen, bct, adytail, aytbct, splitter);
      temp32alen = ScaleExpansionZeroElim(aytbctlen, aytbct, 2.0 * ady, temp32a, splitter);
      temp48len = FastExpansionSumZeroElim(temp16alen, temp16a, temp32alen, temp32a, temp48);
      FIN_ADD(temp48len, temp48);
      temp32alen = ScaleExpansionZeroElim(aytbctlen, aytbct, adytail, temp32a, splitter);
      aytbcttlen = ScaleExpansionZeroElim(bcttlen, bctt, adytail, aytbctt, splitter);
      temp16alen = ScaleExpansionZeroElim(aytbcttlen, aytbctt, 2.0 * ady, temp16a, splitter);
      temp16blen = ScaleExpansionZeroElim(aytbcttlen, aytbctt, adytail, temp16b, splitter);
      temp32blen = FastExpansionSumZeroElim(temp16alen, temp16a, temp16blen, temp16b, temp32b);
      temp64len = FastExpansionSumZeroElim(temp32alen, temp32a, temp32blen, temp32b, temp64);
      FIN_ADD(temp64len, temp64);
    }
  }
  // Same scheme for b's lift, with cat and catt as the one-tail and two-tail corrections of the
  // c-a determinant.
  if ((bdxtail != 0.0) || (bdytail != 0.0)) {
    if ((cdxtail != 0.0) || (cdytail != 0.0) || (adxtail != 0.0) || (adytail != 0.0)) {
      Two_Product(cdxtail, ady, ti1, ti0);
      Two_Product(cdx, adytail, tj1, tj0);
      Two_Two_Sum(ti1, ti0, tj1, tj0, u3, u[2], u[1], u[0]);
      u[3] = u3;
      negate = -cdy;
      Two_Product(adxtail, negate, ti1, ti0);
      negate = -cdytail;
      Two_Product(adx, negate, tj1, tj0);
      Two_Two_Sum(ti1, ti0, tj1, tj0, v3, v[2], v[1], v[0]);
      v[3] = v3;
      catlen = FastExpansionSumZeroElim(4, u, 4, v, cat);
      Two_Product(cdxtail, adytail, ti1, ti0);
      Two_Product(adxtail, cdytail, tj1, tj0);
      Two_Two_Diff(ti1, ti0, tj1, tj0, catt3, catt[2], catt[1], catt[0]);
      catt[3] = catt3;
      cattlen = 4;
    } else {
      cat[0] = 0.0;
      catlen = 1;
      catt[0] = 0.0;
      cattlen = 1;
    }
    if (bdxtail != 0.0) {
      temp16alen = ScaleExpansionZeroElim(bxtcalen, bxtca, bdxtail, temp16a, splitter);
      bxtcatlen = ScaleExpansionZeroElim(catlen, cat, bdxtail, bxtcat, splitter);
      temp32alen = ScaleExpansionZeroElim(bxtcatlen, bxtcat, 2.0 * bdx, temp32a, splitter);
      temp48len = FastExpansionSumZeroElim(temp16alen, temp16a, temp32alen, temp32a, temp48);
      FIN_ADD(temp48len, temp48);
      // The two mixed tail products with b's x tail: with c's y tail, times a's lift, and with a's
      // y tail, negated, times c's lift.
      if (cdytail != 0.0) {
        temp8len = ScaleExpansionZeroElim(4, aa, bdxtail, temp8, splitter);
        temp16alen = ScaleExpansionZeroElim(temp8len, temp8, cdytail, temp16a, splitter);
        FIN_ADD(temp16alen, temp16a);
      }
      if (adytail != 0.0) {
        temp8len = ScaleExpansionZeroElim(4, cc, -bdxtail, temp8, splitter);
        temp16alen = ScaleExpansionZeroElim(temp8len, temp8, adytail, temp16a, splitter);
        FIN_ADD(temp16alen, temp16a);
      }
      temp32alen = ScaleExpansionZeroElim(bxtcatlen, bxtcat, bdxtail, temp32a, splitter);
      bxtcattlen = ScaleExpansionZeroElim(cattlen, catt, bdxtail, bxtcatt, splitter);
      temp16alen = ScaleExpansionZeroElim(bxtcattlen, bxtcatt, 2.0 * bdx, temp16a, splitter);
      temp16blen = ScaleExpansionZeroElim(bxtcattlen, bxtcatt, bdxtail, temp16b, splitter);
      temp32blen = FastExpansionSumZeroElim(temp16alen, temp16a, temp16blen, temp16b, temp32b);
      temp64len = FastExpansionSumZeroElim(temp32alen, temp32a, temp32blen, temp32b, temp64);
      FIN_ADD(temp64len, temp64);
    }
    if (bdytail != 0.0) {
      temp16alen = ScaleExpansionZeroElim(bytcalen, bytca, bdytail, temp16a, splitter);
      bytcatlen = ScaleExpansionZeroElim(catlen, cat, bdytail, bytcat, splitter);
      temp32alen = ScaleExpansionZeroElim(bytcatlen, bytcat, 2.0 * bdy, temp32a, splitter);
      temp48len = FastExpansionSumZeroElim(temp16alen, temp16a, temp32alen, temp32a, temp48);
      FIN_ADD(temp48len, temp48);
      temp32alen = ScaleExpansionZeroElim(bytcatlen, bytcat, bdytail, temp32a, splitter);
      bytcattlen = ScaleExpansionZeroElim(cattlen, catt, bdytail, bytcatt, splitter);
      temp16alen = ScaleExpansionZeroElim(bytcattlen, bytcatt, 2.0 * bdy, temp16a, splitter);
      temp16blen = ScaleExpansionZeroElim(bytcattlen, bytcatt, bdytail, temp16b, splitter);
      temp32blen = FastExpansionSumZeroElim(temp16alen, temp16a, temp16blen, temp16b, temp32b);
      temp64len = FastExpansionSumZeroElim(temp32alen, temp32a, temp32blen, temp32b, temp64);
      FIN_ADD(temp64len, temp64);
    }
  }
  // Same scheme for c's lift, with abt and abtt correcting the a-b determinant. After this block
  // each term of the expanded determinant has been added once.
  if ((cdxtail != 0.0) || (cdytail != 0.0)) {
    if ((adxtail != 0.0) || (adytail != 0.0) || (bdxtail != 0.0) || (bdytail != 0.0)) {
      Two_Product(adxtail, bdy, ti1, ti0);
      Two_Product(adx, bdytail, tj1, tj0);
      Two_Two_Sum(ti1, ti0, tj1, tj0, u3, u[2], u[1], u[0]);
      u[3] = u3;
      negate = -ady;
      Two_Product(bdxtail, negate, ti1, ti0);
      negate = -adytail;
      Two_Product(bdx, negate, tj1, tj0);
      Two_Two_Sum(ti1, ti0, tj1, tj0, v3, v[2], v[1], v[0]);
      v[3] = v3;
      abtlen = FastExpansionSumZeroElim(4, u, 4, v, abt);
      Two_Product(adxtail, bdytail, ti1, ti0);
      Two_Product(bdxtail, adytail, tj1, tj0);
      Two_Two_Diff(ti1, ti0, tj1, tj0, abtt3, abtt[2], abtt[1], abtt[0]);
      abtt[3] = abtt3;
      abttlen = 4;
    } else {
      abt[0] = 0.0;
      abtlen = 1;
      abtt[0] = 0.0;
      abttlen = 1;
    }
    if (cdxtail != 0.0) {
      temp16alen = ScaleExpansionZeroElim(cxtablen, cxtab, cdxtail, temp16a, splitter);
      cxtabtlen = ScaleExpansionZeroElim(abtlen, abt, cdxtail, cxtabt, splitter);
      temp32alen = ScaleExpansionZeroElim(cxtabtlen, cxtabt, 2.0 * cdx, temp32a, splitter);
      temp48len = FastExpansionSumZeroElim(temp16alen, temp16a, temp32alen, temp32a, temp48);
      FIN_ADD(temp48len, temp48);
      // The last two mixed tail products, those with c's x tail: with a's y tail, times b's lift,
      // and with b's y tail, negated, times a's lift.
      if (adytail != 0.0) {
        temp8len = ScaleExpansionZeroElim(4, bb, cdxtail, temp8, splitter);
        temp16alen = ScaleExpansionZeroElim(temp8len, temp8, adytail, temp16a, splitter);
        FIN_ADD(temp16alen, temp16a);
      }
      if (bdytail != 0.0) {
        temp8len = ScaleExpansionZeroElim(4, aa, -cdxtail, temp8, splitter);
        temp16alen = ScaleExpansionZeroElim(temp8len, temp8, bdytail, temp16a, splitter);
        FIN_ADD(temp16alen, temp16a);
      }
      temp32alen = ScaleExpansionZeroElim(cxtabtlen, cxtabt, cdxtail, temp32a, splitter);
      cxtabttlen = ScaleExpansionZeroElim(abttlen, abtt, cdxtail, cxtabtt, splitter);
      temp16alen = ScaleExpansionZeroElim(cxtabttlen, cxtabtt, 2.0 * cdx, temp16a, splitter);
      temp16blen = ScaleExpansionZeroElim(cxtabttlen, cxtabtt, cdxtail, temp16b, splitter);
      temp32blen = FastExpansionSumZeroElim(temp16alen, temp16a, temp16blen, temp16b, temp32b);
      temp64len = FastExpansionSumZeroElim(temp32alen, temp32a, temp32blen, temp32b, temp64);
      FIN_ADD(temp64len, temp64);
    }
    if (cdytail != 0.0) {
      temp16alen = ScaleExpansionZeroElim(cytablen, cytab, cdytail, temp16a, splitter);
      cytabtlen = ScaleExpansionZeroElim(abtlen, abt, cdytail, cytabt, splitter);
      temp32alen = ScaleExpansionZeroElim(cytabtlen, cytabt, 2.0 * cdy, temp32a, splitter);
      temp48len = FastExpansionSumZeroElim(temp16alen, temp16a, temp32alen, temp32a, temp48);
      FIN_ADD(temp48len, temp48);
      temp32alen = ScaleExpansionZeroElim(cytabtlen, cytabt, cdytail, temp32a, splitter);
      cytabttlen = ScaleExpansionZeroElim(abttlen, abtt, cdytail, cytabtt, splitter);
      temp16alen = ScaleExpansionZeroElim(cytabttlen, cytabtt, 2.0 * cdy, temp16a, splitter);
      temp16blen = ScaleExpansionZeroElim(cytabttlen, cytabtt, cdytail, temp16b, splitter);
      temp32blen = FastExpansionSumZeroElim(temp16alen, temp16a, temp16blen, temp16b, temp32b);
      temp64len = FastExpansionSumZeroElim(temp32alen, temp32a, temp32blen, temp32b, temp64);
      FIN_ADD(temp64len, temp64);
    }
  }
#undef FIN_ADD

  // The total is read through finnow, since the number of swaps depends on which tails were
  // non-zero. Its last component is the largest and decides the sign.
  return finnow[finlength - 1];
}
