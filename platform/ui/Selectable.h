#pragma once
// The base of the elements the player can focus and press: buttons and sliders. It takes pointer
// enter, exit, down and up from the interface system, shows its state by tinting its target graphic,
// and names its neighbours for keyboard and pad navigation: explicitly, or found automatically as
// the nearest interactable element in that direction.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiEvent.h"

namespace kx {

enum class SelectableTransition { None, ColorTint };
KX_ENUM_NAMES(SelectableTransition, None, ColorTint);
// Automatic: the nearest element in the direction. Horizontal / Vertical: automatic along one axis
// only. Explicit: the selectOn* neighbours. None: focus never moves away by navigation.
enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };
KX_ENUM_NAMES(NavigationMode, None, Horizontal, Vertical, Automatic, Explicit);
enum class MoveDirection { Left, Up, Right, Down };

class Selectable : public Behaviour {
public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float fadeDuration = 0.1f;  // seconds of unscaled time for the tint to change
    NavigationMode navigation = NavigationMode::Automatic;
    // Explicit neighbours. From data by object path (found when the element starts), or set in code.
    std::string selectOnUpPath, selectOnDownPath, selectOnLeftPath, selectOnRightPath;
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
    Ref<Graphic> targetGraphic;  // the object's own graphic when not set

    UiEvent<> onPointerEnter, onPointerExit, onPointerDown, onPointerUp;

    // Interactable, enabled and on an active object.
    bool IsInteractable() const;
    State state() const;
    bool hovered() const { return hovered_; }
    bool pressed() const { return pressed_; }
    bool selected() const;

    // The neighbour navigation moves focus to, nullptr when none.
    Selectable* FindSelectableOnMove(MoveDirection dir);
    // The nearest interactable element whose centre lies in that direction from this one's.
    Selectable* FindSelectable(Vec2 direction);

    // From the interface system.
    virtual void OnPointerEnter();
    virtual void OnPointerExit();
    virtual void OnPointerDown(Vec2 canvasPoint);
    virtual void OnPointerUp(Vec2 canvasPoint);
    virtual void OnPointerClick() {}
    virtual void OnDrag(Vec2 /*canvasPoint*/, Vec2 /*canvasDelta*/) {}
    virtual void OnSubmit() {}
    // A navigation move while focused; true when the element used it itself (a slider's value).
    virtual bool OnMove(MoveDirection) { return false; }

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    // Every enabled selectable on an active object, in the order they were enabled.
    static std::vector<Selectable*> All();

protected:
    Graphic* target() const;

private:
    void ApplyTint(bool instant);
    bool hovered_ = false;
    bool pressed_ = false;
    bool tinted_ = false;
    Color tintFrom_{1}, tintTo_{1};
    float tintTime_ = 0;
};
KX_FIELDS(Selectable, interactable, transition, normalColor, highlightedColor, pressedColor, selectedColor,
          disabledColor, fadeDuration, navigation, selectOnUpPath, selectOnDownPath, selectOnLeftPath,
          selectOnRightPath);

}  // namespace kx
