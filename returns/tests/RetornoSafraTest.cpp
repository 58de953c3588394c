#include "RetornoTestSupport.h"
