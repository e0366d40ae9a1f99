/*
 * Defines the one options object, which its constructor fills with defaults.
 */
#include "widgetry/platform_option.h"

CCADPlatOption G_cCADPlatOption;
