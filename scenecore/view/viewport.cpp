/*
 * Starts a viewport with null links, neutral coordinate and display transforms, and red and green
 * as its drawing colours.
 */
#include "scenecore/view/viewport.h"

IViewPort::IViewPort()
    : m_pFrame(nullptr),
      m_pDataBase(nullptr),
      m_dCoorFactor(1.0),
      m_dCoorOrigin{0.0, 0.0, 0.0},
      m_dDispOffset{0.0, 0.0, 0.0},
      m_dDispScale{1.0, 1.0, 1.0},
      m_pHotObject(nullptr),
      m_fPointColor{1.0f, 0.0f, 0.0f},
      m_fLineColor{0.0f, 1.0f, 0.0f} {}

IViewPort::~IViewPort() = default;
