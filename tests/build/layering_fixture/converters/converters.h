// A formatter that would include another formatter it may not, by its installed spelling.
#pragma once
#include <floatbench/strfmt.h>
