// SPDX-License-Identifier: GPL-3.0-or-later
// FormDescription_internal: helpers the parts of the form description code share; not for other units.
#pragma once

#include "FormDescription.h"

#include <string>
#include <vector>

namespace FormDescriptionDetail {

/// The property named `name` (compared without case) among `props`, or nullptr.
const TPropertyInfo *FindIn(const std::vector<const TPropertyInfo *> &props, const std::string &name);

/// The names joined by ", ", for messages; empty for no names.
std::string EnumList(const std::vector<std::string> &names);

} // namespace FormDescriptionDetail
