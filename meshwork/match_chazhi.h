#pragma once

#include <vector>

#include "meshwork/meshwork_export.h"
#include "meshwork/points.h"

/// \brief Estimate of the elevation z at a plan point from scattered base points (x, y, z).
///
/// Three methods: a thin-plate-type spline and a multiquadric radial basis function, each solving a dense
/// linear system once in SetBase (LU factorisation with partial pivoting, Crout's method), and inverse
/// distance weighting, which needs no preparation. Each estimate then costs one sum over the base points.
/// The object cannot be copied.
class MESHWORK_API CKvMatchChaZhi
{
public:
    /// The method of an estimate.
    enum InterPolationType {
        /// Thin-plate-type spline, kernel s * ln(s + 0.001) of the squared plan distance s, plus a plane.
        YangTiao = 0,
        /// Multiquadric radial basis, kernel sqrt(s + 1).
        JingXiangJi = 1,
        /// Inverse distance, weights 1 / s.
        JiLiFanBi = 2
    };

    /// Spline method, no base points, no coefficients, coincidence tolerance 1e-6.
    CKvMatchChaZhi();
    /// Empties the coefficients and frees both lists.
    ~CKvMatchChaZhi();

    /// \brief Stores the method and a copy of the base points, then prepares the method.
    ///
    /// The spline and radial basis methods build and solve their linear systems; after a failed solve (no
    /// base points, or a singular system such as base points that all lie on one line for the spline) the
    /// coefficients are empty and every estimate leaves its point unchanged. Inverse distance needs no
    /// preparation. Passing the object's own base list copies nothing.
    /// \retval true  estimates can be made: the system was solved, or inverse distance over at least one
    ///               base point
    /// \retval false the solve failed, there are no base points, or the method is none of the three
    bool SetBase(InterPolationType method, const std::vector<TriMesh::CKvPoint3d>& points);

    /// \brief Sets point.z to the estimate at point.x, point.y by the stored method.
    /// \retval true  z was written
    /// \retval false no estimate could be made (no base points, no solved coefficients, unknown method);
    ///               the point is unchanged
    bool ChaZhiPt(TriMesh::CKvPoint3d& point) const;

private:
    friend class CKvMatchChaZhiInspector;

    CKvMatchChaZhi(const CKvMatchChaZhi&);
    CKvMatchChaZhi& operator=(const CKvMatchChaZhi&);

    /// Builds and solves the spline system of order n + 3; false (coefficients empty) on failure.
    bool CalcYangTiaoChaZhiMatrix();
    /// Builds and solves the radial basis system of order n; false (coefficients empty) on failure.
    bool CalcJingXiangJiChaZhiMatrix();
    /// The three estimates; each returns false and leaves the point unchanged when it cannot estimate.
    bool CalcYangTiaoChaZhi(TriMesh::CKvPoint3d& point) const;
    bool CalcJingXingJiChaZhi(TriMesh::CKvPoint3d& point) const;
    bool CalcJiLiFanBiChaZhi(TriMesh::CKvPoint3d& point) const;
    /// Empties the coefficients.
    void ClearMatrix();

    /// \brief In-place LU factorisation (Crout, unit lower triangle, partial pivoting by whole-row swaps).
    /// \param n      order; below 1 nothing is done
    /// \param a      row-major n x n matrix, overwritten by L (below the diagonal) and U
    /// \param pivot  n entries: the row swapped with row k at column k
    /// \retval 0  factorised
    /// \retval -1 a pivot column is exactly zero (singular)
    static long HSLUFactorization(long n, double* a, long* pivot);
    /// \brief Solves A x = b through HSLUFactorization; a and b are overwritten.
    /// \retval 0  x holds the solution
    /// \retval -1 singular; x unchanged
    static long HSLUSystem(long n, double* a, double* b, double* x);

    InterPolationType m_nMethod;
    std::vector<TriMesh::CKvPoint3d> m_vecBasePt;
    std::vector<double> m_vecCoef;
    /// Squared plan distance below which inverse distance takes a base point's z.
    double m_dTolerance;
};
