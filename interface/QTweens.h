#pragma once
// The tween components: each animates one property of its object between from and to.
#include <algorithm>
#include <string>

#include "interface/QTweener.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace kx {

class Graphic;
class Camera;

// The blend every member shares: start and end copies of from and to, and the value applied.
// Derived declares from and to (its fields) and reads and applies its target.
template <class Derived, class V>
class QTweenValue : public QTweener {
public:
    V start{}, end{}, value{};

    void SetValue() override {
        Read(value);
        start = self().from;
        end = self().to;
    }
    void ChangeValue(float factor) override {
        factor = std::clamp(factor, 0.0f, 1.0f);
        value = start + (end - start) * factor;
        ObjectType();
    }
    void SetStartValue() override {
        start = value;
        end = self().to;
    }
    void SetEndValue() override {
        start = self().from;
        end = value;
    }

protected:
    // The target's current value into out (left as it is without a target).
    virtual void Read(V& out) = 0;

private:
    Derived& self() { return static_cast<Derived&>(*this); }
};

// The alpha of the object's image, raw image or text (and, with includeChildren, of every graphic
// below it).
class QTweenAlpha : public QTweenValue<QTweenAlpha, float> {
public:
    float from = 1;
    float to = 0;
    bool includeChildren = true;
    void ObjectType() override;

protected:
    void Read(float& out) override;
};
KX_FIELDS_EXTEND(QTweenAlpha, QTweener, from, to, includeChildren);

class QTweenColor : public QTweenValue<QTweenColor, Color> {
public:
    Color from{1, 1, 1, 1};
    Color to{1, 1, 1, 1};
    bool includeChildren = true;
    void ObjectType() override;

protected:
    void Read(Color& out) override;
};
KX_FIELDS_EXTEND(QTweenColor, QTweener, from, to, includeChildren);

// Shows the graphics for `from` seconds, hides them for `to` seconds, count hidden phases (-1
// endless), on real time; afterwards visible, or hidden with deactivateWhenDone.
class QTweenBlink : public QTweener {
public:
    float from = 0.5f;
    float to = 0.75f;
    int32_t count = -1;
    bool deactivateWhenDone = false;
    bool includeChildren = true;

    bool visible() const { return visible_; }
    int32_t hiddenPhases() const { return hiddenPhases_; }

    void OnEnable() override;
    void Update() override;
    void SetValue() override {}
    void ChangeValue(float) override {}
    void ObjectType() override;
    void SetStartValue() override {}
    void SetEndValue() override {}

private:
    bool visible_ = true;
    float phase_ = 0;
    int32_t hiddenPhases_ = 0;
    bool done_ = false;
};
KX_FIELDS_EXTEND(QTweenBlink, QTweener, from, to, count, deactivateWhenDone, includeChildren);

// The anchored position of the element; with relativeToObject, from and to are offsets from where
// it was at set-up.
class QTweenPosition : public QTweenValue<QTweenPosition, Vec2> {
public:
    Vec2 from{0, 0};
    Vec2 to{0, 0};
    bool relativeToObject = false;
    void SetValue() override;
    void ObjectType() override;

protected:
    void Read(Vec2& out) override;

private:
    bool based_ = false;
    Vec2 base_{0, 0};
};
KX_FIELDS_EXTEND(QTweenPosition, QTweener, from, to, relativeToObject);

class QTweenRotation : public QTweenValue<QTweenRotation, Vec3> {
public:
    Vec3 from{0, 0, 0};
    Vec3 to{0, 0, 0};
    void ObjectType() override;

protected:
    void Read(Vec3& out) override;
};
KX_FIELDS_EXTEND(QTweenRotation, QTweener, from, to);

class QTweenScale : public QTweenValue<QTweenScale, Vec3> {
public:
    Vec3 from{1, 1, 1};
    Vec3 to{1, 1, 1};
    void ObjectType() override;

protected:
    void Read(Vec3& out) override;
};
KX_FIELDS_EXTEND(QTweenScale, QTweener, from, to);

class QTweenSize : public QTweenValue<QTweenSize, Vec2> {
public:
    Vec2 from{100, 100};
    Vec2 to{100, 100};
    void ObjectType() override;

protected:
    void Read(Vec2& out) override;
};
KX_FIELDS_EXTEND(QTweenSize, QTweener, from, to);

class QTweenWidth : public QTweenValue<QTweenWidth, float> {
public:
    float from = 100;
    float to = 100;
    void ObjectType() override;

protected:
    void Read(float& out) override;
};
KX_FIELDS_EXTEND(QTweenWidth, QTweener, from, to);

class QTweenHeight : public QTweenValue<QTweenHeight, float> {
public:
    float from = 100;
    float to = 100;
    void ObjectType() override;

protected:
    void Read(float& out) override;
};
KX_FIELDS_EXTEND(QTweenHeight, QTweener, from, to);

// The field of view of the camera on the object.
class QTweenFOV : public QTweenValue<QTweenFOV, float> {
public:
    float from = 60;
    float to = 60;
    void ObjectType() override;

protected:
    void Read(float& out) override;

private:
    Camera* TargetCamera();
    bool warned_ = false;
};
KX_FIELDS_EXTEND(QTweenFOV, QTweener, from, to);

// Position, rotation, scale and interface size blended between two reference objects.
class QTweenTransform : public QTweener {
public:
    Ref<GameObject> from;
    Ref<GameObject> to;
    float factor = 0;  // the blend applied last

    void SetValue() override {}
    void ChangeValue(float f) override;
    void ObjectType() override;
    void SetStartValue() override {}
    void SetEndValue() override {}
};
KX_FIELDS_EXTEND(QTweenTransform, QTweener, from, to);

// As QTweenTransform, and the camera on the object takes the reference cameras' background colour,
// field of view and clip planes.
class QTweenTransformCamera : public QTweenTransform {
public:
    void ObjectType() override;
};
KX_FIELDS_EXTEND(QTweenTransformCamera, QTweenTransform);

}  // namespace kx
