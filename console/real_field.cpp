#include "console/real_field.h"
