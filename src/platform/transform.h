#pragma once
// Where an object is: its place in the hierarchy and its local and world
// position, rotation and scale.
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/space.h"

namespace trawl {

template <class C>
class FieldTable;

class Transform : public Component {
 public:
  // Hierarchy.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* p, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  Transform* Find(std::string_view path) const;  // "a/b" below this transform
  Transform* root();
  bool IsChildOf(const Transform* p) const;
  std::string Path() const;  // names from the scene root, "Canvas/MainMenu/Play"

  // Local space.
  Vec3 localPosition{0};
  Quat localRotation{1, 0, 0, 0};
  Vec3 localScale{1};

  Vec3 localEulerAngles() const { return EulerAngles(localRotation); }
  void SetLocalEulerAngles(Vec3 e) { localRotation = Euler(e); }

  // World space.
  Vec3 position() const;
  void SetPosition(Vec3 p);
  // Inline for a root (a stage, most often): nothing above it to compose.
  Quat rotation() const { return parent_ ? ComposedRotation() : localRotation; }
  void SetRotation(Quat q);
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(Vec3 e) { SetRotation(Euler(e)); }
  Vec3 lossyScale() const;
  glm::mat4 localToWorld() const;
  glm::mat4 worldToLocal() const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 forward() const { return Rotate(rotation(), {0, 0, 1}); }
  Vec3 right() const { return Rotate(rotation(), {1, 0, 0}); }
  Vec3 up() const { return Rotate(rotation(), {0, 1, 0}); }
  void Translate(Vec3 d) { SetPosition(position() + d); }
  void LookAt(Vec3 target, Vec3 up = {0, 1, 0});

  virtual bool IsRect() const { return false; }
  // Where this transform's origin sits in its parent's space. Plain transforms
  // use localPosition; UI rects derive it from anchors and pivot.
  virtual Vec3 LocalTranslation() const { return localPosition; }
  virtual void SetLocalTranslation(Vec3 p) { localPosition = p; }
  // LocalTranslation without the call for a plain transform: world position
  // reads walk every parent, for every fish, each frame.
  Vec3 Translation() const { return placedByRect_ ? LocalTranslation() : localPosition; }

  // The transform's fields, shared by RectTransform's table (which adds its own).
  template <class C>
  static void TransformFields(FieldTable<C>& t);
  static void Fields(FieldTable<Transform>& t);

 protected:
  bool placedByRect_ = false;  // a RectTransform, whose LocalTranslation is its own

 private:
  friend class GameObject;
  friend class Scene;
  Quat ComposedRotation() const;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

// Instantiated only where platform/fields.h makes FieldTable complete.
template <class C>
void Transform::TransformFields(FieldTable<C>& t) {
  t.Add("localPosition", &Transform::localPosition);
  t.Add("localScale", &Transform::localScale);
  t.Property("localEulerAngles", [](C& x) { return x.localEulerAngles(); },
             [](C& x, Vec3 v) { x.SetLocalEulerAngles(v); });
  t.Property("position", [](C& x) { return x.position(); }, [](C& x, Vec3 v) { x.SetPosition(v); });
  t.Property("eulerAngles", [](C& x) { return x.eulerAngles(); }, [](C& x, Vec3 v) { x.SetEulerAngles(v); });
  t.Property("lossyScale", [](C& x) { return x.lossyScale(); });
  t.Property("childCount", [](C& x) { return x.childCount(); });
}

}  // namespace trawl
