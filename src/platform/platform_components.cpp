/*
 * Fills the registry with the engine's own component types, pairing each C++ class with a string
 * name. It is one straight run of calls with no conditions, and no result is checked. A new
 * component needs both its header above and a line in the function.
 */
#include "platform/registry.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rope_attachment.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text_label.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"

namespace trawl {

// Every engine-layer component type, by the name content uses for it.
void RegisterPlatformComponents() {
  // Held by reference so that the registrations land in the registry Get hands out, not in a local
  // copy.
  auto& r = Registry::Get();
  // The string is independent of the class name: a class can be renamed freely while its string
  // stays, but changing the string cuts off content that uses the old one.
  r.Register<Transform>("Transform");
  r.Register<RectTransform>("RectTransform");
  r.Register<Canvas>("Canvas");
  r.Register<CanvasGroup>("CanvasGroup");
  r.Register<Graphic>("Graphic");
  r.Register<Image>("Image");
  r.Register<TextLabel>("TextLabel");
  r.Register<RichTextLabel>("RichTextLabel");
  r.Register<Selectable>("Selectable");
  r.Register<Button>("Button");
  r.Register<Toggle>("Toggle");
  r.Register<ToggleGroup>("ToggleGroup");
  r.Register<Slider>("Slider");
  r.Register<Camera>("Camera");
  r.Register<Light>("Light");
  r.Register<RenderSettings>("RenderSettings");
  r.Register<MeshRenderer>("MeshRenderer");
  r.Register<ParticleRenderer>("ParticleRenderer");
  r.Register<ParticleSystem>("ParticleSystem");
  r.Register<AudioSource>("AudioSource");
  r.Register<Animator>("Animator");
  r.Register<Rigidbody>("Rigidbody");
  r.Register<Collider>("Collider");
  r.Register<BoxCollider>("BoxCollider");
  r.Register<SphereCollider>("SphereCollider");
  r.Register<CapsuleCollider>("CapsuleCollider");
  // Its body and target fields refer to a Rigidbody and a Transform, both registered above.
  r.Register<RopeAttachment>("RopeAttachment");
}

}  // namespace trawl
