#include "console/number_tokens.h"
