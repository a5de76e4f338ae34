// SPDX-License-Identifier: LGPL-2.1-or-later
#include "zoparts_partbase.h"

// Gives the shared base its out-of-line constructor and virtual destructor.
ZoParts::PartBase::PartBase() = default;
ZoParts::PartBase::~PartBase() = default;
