/*
 * Binds the rope's settings and two computed values to the names under which a field table exposes
 * them.
 */
#include "platform/physics/rope_attachment.h"

namespace trawl {

void RopeAttachment::Fields(FieldTable<RopeAttachment>& t) {
  t.Add("body", &RopeAttachment::body);
  t.Add("target", &RopeAttachment::target);
  t.Add("segments", &RopeAttachment::segments);
  t.Add("thickness", &RopeAttachment::thickness);
  t.Add("color", &RopeAttachment::color);
  t.Add("length", &RopeAttachment::length);
  t.Add("bodyAnchor", &RopeAttachment::bodyAnchor);
  t.Add("mass", &RopeAttachment::mass);
  t.Add("layer", &RopeAttachment::layer);
  // Read-only, as no setter is given; the lambda returns by value, so each read copies the node
  // list.
  t.Property("points", [](RopeAttachment& r) { return r.Points(); });
  t.Property("tieCount", &RopeAttachment::tieCount);
}

}  // namespace trawl
