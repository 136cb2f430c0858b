#include "interface/QTweener.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"

namespace kx {

void QTweener::OnEnable() {
    if (!resetAndPlayOnEnable) return;
    SetValue();
    ChangeValue(0);
    playing = true;
    tweenTimer = -std::abs(startDelay);
}

void QTweener::Start() {
    SetValue();
    if (!backwards()) {
        startDelay = std::abs(startDelay);
        tweenTimer = -startDelay;
    }
}

void QTweener::Update() {
    if (!ignoreTimescale && Time::timeScale() < 1) return;
    if (!playing) return;
    Advance(std::min(Time::unscaledDeltaTime(), kMaxStep));
}

void QTweener::Advance(float dt) {
    if (tweenTimer < 0) {
        tweenTimer += dt;
        return;
    }
    if (duration <= 0) {
        ChangeValue(backwards() ? 0.0f : 1.0f);
        // A Once tween of no length is over as soon as it has shown its end.
        if (playStyle == Style::Once) {
            playing = false;
            tweenTimer = 0;
            SetEnabled(false);
        }
        return;
    }
    if (tweenTimer >= duration) return;
    tweenTimer += backwards() ? -dt : dt;
    ChangeValue(animationCurve.Evaluate(tweenTimer / duration));
    // Reaching the end counts as leaving the pass, or a step landing exactly on it would stop there.
    if (tweenTimer >= 0 && tweenTimer < duration) return;
    switch (playStyle) {
        case Style::Once:
            playing = false;
            tweenTimer = duration;
            SetEnabled(false);
            break;
        case Style::Loop:
            tweenTimer = backwards() ? duration - kBackStart : 0.0f;
            break;
        case Style::PingPong:
            // Below 0 the timer stays negative and counts back up like a delay.
            if (tweenTimer >= duration) tweenTimer = duration - kBackStart;
            reverse = reverse == 0 ? -1 : -reverse;
            break;
    }
}

void QTweener::Play() {
    playing = true;
    SetStartValue();
}

void QTweener::PlayForward() {
    tweenTimer = 0;
    playing = true;
    SetStartValue();
}

void QTweener::PlayReverse() {
    playing = true;
    reverse = -1;
    tweenTimer = duration - kBackStart;
    SetEndValue();
}

void QTweener::PlayBack() {
    playing = true;
    if (!backwards()) {
        reverse = -1;
        tweenTimer = duration - kBackStart;
        SetEndValue();
    } else {
        tweenTimer = 0;
        SetStartValue();
    }
}

void QTweener::ResetToBegin() {
    tweenTimer = 0;
    playing = true;
    SetStartValue();
}

void QTweener::Sample(float factor) {
    playing = false;
    ChangeValue(factor);
}

}  // namespace kx
