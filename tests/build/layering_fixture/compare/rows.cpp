// A command inside another command.
#include "compare/rows.h"
#include "verify/rows.h"
