#include "ReceivablesFixture.h"
