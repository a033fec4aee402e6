#include "CloudInterface.h"

// Sends nothing and starts no thread until it is asked to.
CloudInterface::CloudInterface() = default;

CloudInterface::~CloudInterface() = default;
