#pragma once
// Everything a component needs to declare its fields: the table API
// (field_table.h), the value traits (field_traits.h), references to objects
// and templates (field_refs.h) and path navigation (field_paths.h).
#include <cstdint>
#include <map>
#include <optional>
#include <typeindex>

#include "platform/field_paths.h"
#include "platform/field_refs.h"
#include "platform/field_table.h"
#include "platform/field_traits.h"
