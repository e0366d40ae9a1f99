#pragma once
// CFCoor: the toolkit's transform from model points to the device pixels of a 2D view: a projection by two
// angles onto the view plane, then an origin, a scale and an optional upward model y.

#include "platform/core/win_types.h"
#include "widgetry/fpoint.h"
#include "widgetry/frect.h"
#include "widgetry/widgetry_export.h"

class WIDGETRY_API CFCoor {
 public:
  /// The inverse projection treats sines smaller than this as zero.
  static constexpr double kSineEpsilon = 1e-7;

  CFPoint m_ptOrigin;     ///< model point shown at device (0, 0)
  float m_fScale;         ///< pixels per model unit
  bool m_bReverseY;       ///< device y grows downward while model y grows upward
  float m_fReserved[4];   ///< kept and copied with the transform; no operation uses them
  float m_fAlpha;         ///< projection angle about the z axis (radians)
  float m_fBeta;          ///< projection tilt (radians): pi/2 shows the x-y plane, 0 a vertical plane

  /// Origin (0, 0, 0), scale 1, reversed y, alpha 0, beta pi/2 (the plan view); reserved values 0.
  CFCoor();
  /// Origin (origin.x, origin.y, 0), the scale and the flag; alpha 0 and beta 0; reserved values 0.
  CFCoor(const CFPoint& origin, float scale, bool reverseY);
  CFCoor(const CFCoor&) = default;
  CFCoor& operator=(const CFCoor&) = default;

  /// Sets origin x and y (z kept), the scale and the flag; the angles stay.
  void Init(const CFPoint& origin, float scale, bool reverseY) {
    SetOrigin(origin);
    m_fScale = scale;
    m_bReverseY = reverseY;
  }
  /// Sets origin x and y; z is kept.
  void SetOrigin(const CFPoint& p) {
    m_ptOrigin.x = p.x;
    m_ptOrigin.y = p.y;
  }
  CFPoint GetOrigin() const { return m_ptOrigin; }
  void SetReverse(bool reverseY) { m_bReverseY = reverseY; }
  int IsReverseY() const { return m_bReverseY ? 1 : 0; }
  float GetScale() const { return m_fScale; }
  void SetScale(float scale) { m_fScale = scale; }

  /// Projection onto the view plane: u = x cos alpha + y sin alpha,
  /// v = sin beta (y cos alpha - x sin alpha) + cos beta z.
  void TouYing3Dto2D(double x, double y, double z, double alpha, double beta, double& u, double& v) const;
  /// Inverse projection of the view-plane point (u, v): onto the plane z = 0 when |sin beta| > kSineEpsilon,
  /// else (a vertical view) x = u cos alpha, y = u sin alpha, z = v. It undoes TouYing3Dto2D for points
  /// with z = 0 when sin beta is not near zero.
  void FanTouYing2Dto3D(double u, double v, double alpha, double beta, double& x, double& y, double& z) const;
  /// The projection of p with the transform's own angles, as (u, v, 0).
  CFPoint PointTouYing(const CFPoint& p) const;

  /// Device rounding: the integer part of 2t + 1, halved with the quotient truncated towards zero. It
  /// rounds halves up for t >= 0 and towards zero (by up to one pixel) for negative t: R(-0.7) = 0,
  /// R(-2.6) = -2. Values beyond the int range saturate at its ends; NaN gives 0.
  static int DeviceRound(double t);

  /// Device point of p through the projection.
  CPoint FPtoDP(const CFPoint& p) const;
  /// Device point of p without the projection (x and y used directly).
  CPoint FP2toDP(const CFPoint& p) const;
  /// A model length in pixels: DeviceRound(length × scale).
  int FPtoDP(double length) const;
  /// Pixels as a model length. A zero scale has no model length: 0.
  double DPtoFP(int pixels) const;
  /// Model point of a device point without the inverse projection; z = origin z. A zero scale maps every
  /// device point to the origin.
  CFPoint DPtoFP(const CPoint& pt) const;
  /// Model point of a device point through the inverse projection with the transform's own angles.
  CFPoint DPtoFP3(const CPoint& pt) const;

  /// Device rectangle of a model rectangle: its four corners through FPtoDP (the projection included),
  /// as the normalised rectangle holding them (left <= right, top <= bottom).
  CRect FPtoDP(const CFRect& rect) const;
  /// Model rectangle of a device rectangle: its corners through DPtoFP, normalised.
  CFRect DPtoFP(const CRect& rect) const;

 private:
  // Device offset to model offset; 0 for a zero scale.
  double PixelsToModel(double pixels) const { return m_fScale != 0.0f ? pixels / m_fScale : 0.0; }
};
