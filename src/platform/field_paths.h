#pragma once
// Navigation from an object or component to what a path names next, for the
// automation driver's paths (`UISettings.toggle.isOn`) and for printing
// references. Objects have pseudo members (active, activeSelf, name, tag,
// transform, childCount, a component by type name, a child by name, then the
// transform's own values); components have their table's fields, then
// gameObject, enabled and transform, then whatever their object has.
#include <string_view>

#include "platform/field_table.h"

namespace trawl {

Node MemberOfObject(Object* o, std::string_view name);
// "Canvas/MainMenu/Play" for an object, "Canvas/MainMenu/Play:Button" for a
// component, null for nothing.
OrderedJson PrintObjectRef(const Object* o);

}  // namespace trawl
