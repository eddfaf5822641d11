#pragma once
// The NAME=value list syntax of IupSetAttributes.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace iup {

// One pair per name, in order; an empty value means "reset the attribute".
using AttributeList = std::vector<std::pair<std::string, std::optional<std::string>>>;

AttributeList ParseAttributeList(const char* text);

}  // namespace iup
