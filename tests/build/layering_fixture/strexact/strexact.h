// A formatter that includes the one below it by its installed spelling: allowed.
#pragma once
#include <floatbench/strfmt.h>
