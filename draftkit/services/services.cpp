/*
 * Defines the services' destructors and the frame pointer, initially null.
 */
#include "draftkit/services/frame_services.h"
#include "draftkit/services/view_services.h"

CTqViewServices::~CTqViewServices() = default;

CTqFrameServices::~CTqFrameServices() = default;

CTqFrameServices* g_pFrame = nullptr;
