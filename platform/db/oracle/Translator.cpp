#include "platform/db/oracle/Translator.h"
