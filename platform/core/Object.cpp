// CObject's out-of-line destructor: it anchors the class's type information in this library, so
// that every library of the process sees one CObject type.
#include "platform/core/Object.h"

CObject::~CObject() = default;
