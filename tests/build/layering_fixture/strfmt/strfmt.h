// A formatter that would ship the console.
#pragma once
#include "common/real10.h"
#include "console/console.h"
