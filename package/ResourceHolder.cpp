// ResourceHolder is header-only data; this unit keeps the folder's one-file-per-type layout.
#include "package/ResourceHolder.h"
