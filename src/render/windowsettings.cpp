#include "render/windowsettings.h"
