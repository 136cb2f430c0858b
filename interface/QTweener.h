#pragma once
// The base of the tween components: one property of the object animated over a duration along a
// curve, once, looping or back and forth, after an optional delay, on real time by default.
// Enabling the component restarts it; a Once tween disables itself at its end.
#include "platform/AnimationCurve.h"
#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class QTweener : public Behaviour {
public:
    enum class Style { Once = 0, Loop = 1, PingPong = 2 };
    // The longest step a frame takes, so a hitch does not jump a fade to its end.
    static constexpr float kMaxStep = 0.2f;
    // Where a backwards pass starts, just inside the end.
    static constexpr float kBackStart = 0.01f;

    bool tweenerVisible = true;
    Style playStyle = Style::Once;
    AnimationCurve animationCurve{{0, 0}, {1, 1}};
    float duration = 1;
    float startDelay = 0;  // a negative delay counts as its absolute value
    bool ignoreTimescale = true;
    float tweenTimer = 0;  // negative while the delay runs
    int32_t reverse = 0;   // -1 while playing backwards
    bool playing = true;
    bool resetAndPlayOnEnable = true;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    void Play();
    void PlayForward();
    void PlayReverse();
    void PlayBack();
    void ResetToBegin();
    void Stop() { playing = false; }
    void Sample(float factor);
    void SetPlayStyle(Style style) { playStyle = style; }
    void SetActive(bool active) { SetEnabled(active); }

    // Finds the target, reads its value, start = from and end = to.
    virtual void SetValue() = 0;
    // value = blend of start and end by factor (clamped to 0..1), then applied.
    virtual void ChangeValue(float factor) = 0;
    // Applies value to the target.
    virtual void ObjectType() = 0;
    virtual void SetStartValue() = 0;  // start = current value, end = to
    virtual void SetEndValue() = 0;    // start = from, end = current value

protected:
    bool backwards() const { return reverse == -1; }
    // One frame of the pass after the delay; false when the frame did nothing.
    void Advance(float dt);
};
KX_ENUM_NAMES(QTweener::Style, Once, Loop, PingPong);
KX_FIELDS(QTweener, tweenerVisible, playStyle, animationCurve, duration, startDelay, ignoreTimescale,
          tweenTimer, reverse, playing, resetAndPlayOnEnable);

}  // namespace kx
