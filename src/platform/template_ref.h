#pragma once
// A field that names another template: {"template": "Prefabs/Fish/Fish1"}.
// Kept apart from the reference traits so that a component holding one needs
// only the table API (its loading lives in field_refs.cpp).
#include <memory>
#include <string>

#include "platform/field_table.h"

namespace trawl {

struct TemplateRef {
  std::string path;
  std::shared_ptr<Template> tmpl;
  explicit operator bool() const { return tmpl != nullptr; }
  bool operator==(const TemplateRef& o) const { return tmpl == o.tmpl; }
};
template <>
struct FieldTraits<TemplateRef> {
  static std::string Name() { return "template"; }
  static void Load(TemplateRef& v, const Json& j, LoadContext& ctx, const std::string& ptr);
  static void Clone(TemplateRef& d, const TemplateRef& s, CloneContext&) { d = s; }
  static OrderedJson Print(const TemplateRef& v);
};

}  // namespace trawl
