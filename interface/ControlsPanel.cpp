/*
 * Builds the rebinding panel in code and runs it. Make creates it hidden, Open shows it, and a
 * click on a control's button calls Wait; from the next frame Update passes input to
 * CaptureControl, binds the choice in the ControlMap, applies it and ends the wait through
 * StopWaiting. Refresh redraws from the map and finds its widgets by the names that ButtonName,
 * InvertName and SpeedName make, so building and finding must share those names. waiting_,
 * holdForRelease_, escapeSpent_ and the two frame numbers keep one press from counting twice.
 */
#include "interface/ControlsPanel.h"

#include <cmath>
#include <cstdio>

#include "core/PlayerControls.h"
#include "core/Scripts.h"
#include "interface/ControlsHint.h"
#include "interface/Language_Changer_Manager.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/input/ControlMap.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace kx {

namespace {

constexpr const char* kSheet = "Sprites/Korvex2Interface";
// The height of a list row. Build places rows by it and FollowFocus scrolls by it, so both must
// use the same value.
constexpr float kRow = 40;
constexpr const char* kMouseAxes[] = {"Mouse X", "Mouse Y"};

// Without a language manager the key itself is shown, so a label is never lost for lack of a
// translation.
std::string Tr(std::string_view key) {
    Language_Changer_Manager* languages = Scripts::languages();
    return languages ? languages->GetText(key) : std::string(key);
}

// Replaces the first "{0}" with a, then the first "{1}" with b. A mark the text lacks is skipped,
// and with b left out a "{1}" is simply removed.
std::string Fill(std::string text, std::string_view a, std::string_view b = {}) {
    for (auto [mark, with] : {std::pair{std::string_view("{0}"), a}, std::pair{std::string_view("{1}"), b}})
        if (const size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), with);
    return text;
}

// The row's label: the slot's id without its device ("Jump+", "Horizontal~").
std::string LabelKey(const ControlSlot& s) {
    // Direction 0 stands for a whole axis and gives "~". The result is also the translation key,
    // so action "Jump" with a positive direction is looked up as "ControlJump+".
    const char* dir = s.direction > 0 ? "+" : s.direction < 0 ? "-" : "~";
    return "Control" + s.action + dir;
}

// Anchors are fractions of the parent, (0, 0) being its lower left corner. Where the two anchors
// differ, size is added to the span between them, which is why stretched parts below pass zero or
// negative sizes.
RectTransform* Rect(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                    Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    rt->pivot = pivot;
    return rt;
}

Text* Label(GameObject* parent, const std::string& text, float size, TextAnchor alignment,
            const std::string& name = "Label") {
    RectTransform* rt = Rect(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Text* t = rt->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = alignment;
    t->outline = true;
    t->wrap = false;
    // The text covers its whole parent; if it took pointer hits, it would lie in front of the
    // button or view that should get them.
    t->raycastTarget = false;
    return t;
}

Button* MakeButton(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                   const std::string& text, Color color = {0.2f, 0.45f, 0.85f, 1}) {
    RectTransform* rt = Rect(name, parent, anchor, anchor, position, size);
    UiImage* image = rt->gameObject()->AddComponent<UiImage>();
    image->spriteSheet = kSheet;
    image->sprite = "Button";
    image->imageType = ImageType::Sliced;
    image->color = color;
    Button* b = rt->gameObject()->AddComponent<Button>();
    // The focused button lights up clearly: a pad or keyboard player walks a long list.
    b->normalColor = {0.6f, 0.6f, 0.6f, 1};
    b->highlightedColor = b->selectedColor = {1, 1, 1, 1};
    // The caption is a child Text. Refresh changes a button's caption by looking for a Text among
    // its direct children, so it has to stay there.
    Label(rt->gameObject(), text, 22, TextAnchor::MiddleCenter);
    return b;
}

// The rows of the list: one per action and direction, its keyboard slot and its pad slot side by
// side (a pad stick has a row of its own).
struct Row {
    std::string label;
    // Both pointers refer into the map's own slot list and hold only while that list is unchanged.
    // Build uses the rows at once and doesn't keep them.
    const ControlSlot* keys = nullptr;
    const ControlSlot* pad = nullptr;
};

std::vector<Row> Rows(const ControlMap& map) {
    std::vector<Row> rows;
    for (const ControlSlot& s : map.slots()) {
        const std::string key = LabelKey(s);
        Row* row = nullptr;
        // A slot joins a row with the same label whose column for its device is still free. The
        // keyboard and pad slots of "Jump+" share one row, while a second keyboard slot for
        // "Jump+" finds the column taken and starts another.
        for (Row& r : rows)
            if (r.label == key && !(s.device == ControlDevice::Keys ? r.keys : r.pad)) row = &r;
        // Growing the vector can move the rows, so the pointer is taken from emplace_back after
        // the growth and not kept for the next slot.
        if (!row) row = &rows.emplace_back(Row{key});
        (s.device == ControlDevice::Keys ? row->keys : row->pad) = &s;
    }
    return rows;
}

// A key as the list shows it: words apart ("Left Shift"), pad buttons as "Pad ...", clicks by name.
std::string Readable(const std::string& name) {
    if (name.empty()) return "-";
    if (name.rfind("Mouse", 0) == 0 || name.rfind("Alpha", 0) == 0) return ControlsHint::KeyLabel(name);
    const bool pad = name.rfind("Gamepad", 0) == 0;
    const std::string rest = pad ? name.substr(7) : name;
    std::string out = pad ? "Pad " : "";
    // A space goes in only where a capital follows a small letter: "LeftShift" becomes "Left
    // Shift", while "F12" stays whole.
    for (size_t i = 0; i < rest.size(); ++i) {
        const bool upper = rest[i] >= 'A' && rest[i] <= 'Z';
        if (i > 0 && upper && rest[i - 1] >= 'a' && rest[i - 1] <= 'z') out += ' ';
        out += rest[i];
    }
    return out;
}

// No slot gives an empty string, whereas a slot whose first key has no name shows "-" through
// Readable.
std::string Shown(const ControlMap& map, const ControlSlot* slot) {
    return slot ? Readable(map.Primary(*slot).Name()) : "";
}

}  // namespace

ControlsPanel* ControlsPanel::Make(GameObject& canvas) {
    PlayerControls* controls = Scripts::controls();
    // Build uses the controls without checking them, so the panel isn't created before they exist
    // and have started.
    if (!controls || !controls->started()) return nullptr;
    // A panel already under this canvas is handed back, so repeated calls don't stack up copies.
    for (Transform* c : canvas.transform()->children())
        if (c->gameObject()->name() == kPanel) return c->gameObject()->GetComponent<ControlsPanel>();
    RectTransform* rt = Rect(std::string(kPanel), &canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 660});
    UiImage* back = rt->gameObject()->AddComponent<UiImage>();
    back->spriteSheet = kSheet;
    back->sprite = "Panel";
    back->imageType = ImageType::Sliced;
    back->color = {0.05f, 0.07f, 0.1f, 0.95f};
    ControlsPanel* panel = rt->gameObject()->AddComponent<ControlsPanel>();
    panel->Build();
    rt->gameObject()->SetActive(false);
    return panel;
}

std::string ControlsPanel::ButtonName(std::string_view slotId) {
    return "Control" + std::string(slotId) + "Button";
}
std::string ControlsPanel::InvertName(std::string_view mouseAxis) {
    return "ControlsInvert" + std::string(mouseAxis) + "Button";
}
std::string ControlsPanel::SpeedName(std::string_view mouseAxis) {
    return "ControlsSpeed" + std::string(mouseAxis) + "Slider";
}

void ControlsPanel::Build() {
    // Open calls Build each time it shows the panel; the flag turns all calls after the first into
    // no-ops, so widgets and listeners aren't added twice.
    if (built_) return;
    built_ = true;
    GameObject* root = gameObject();
    ControlMap& map = Scripts::controls()->map();
    Label(Rect("Title", root, {0, 1}, {1, 1}, {0, -40}, {0, 60})->gameObject(), Tr("Controls"), 40,
          TextAnchor::MiddleCenter)
        ->font = "SansBold";
    Label(Rect("KeysHeader", root, {0.5f, 1}, {0.5f, 1}, {70, -90}, {240, 30})->gameObject(),
          Tr("ControlsKeyboard"), 20, TextAnchor::MiddleCenter);
    Label(Rect("PadHeader", root, {0.5f, 1}, {0.5f, 1}, {330, -90}, {240, 30})->gameObject(),
          Tr("ControlsPad"), 20, TextAnchor::MiddleCenter);

    // The list scrolls inside its masked view.
    RectTransform* view = Rect("List", root, {0, 0}, {1, 1}, {0, 60}, {-40, -340});
    view->gameObject()->AddComponent<RectMask>();
    UiImage* hit = view->gameObject()->AddComponent<UiImage>();  // catches the wheel and drags
    hit->color = {0, 0, 0, 0.25f};
    const std::vector<Row> rows = Rows(map);
    // The pivot at the top edge makes anchoredPosition.y the distance scrolled: 0 shows the first
    // row, and larger values move the list up. FollowFocus relies on this.
    RectTransform* content = Rect("Content", view->gameObject(), {0, 1}, {1, 1}, {0, 0},
                                  {0, kRow * float(rows.size())}, {0.5f, 1});
    ScrollRect* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->content = content;
    list_ = content->gameObject();
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // Rows are placed by their centre, measured down from the top of the content: row 0 at
        // -20, row 1 at -60.
        RectTransform* row = Rect("Row" + std::to_string(i), content->gameObject(), {0, 1}, {1, 1},
                                  {0, -kRow * (float(i) + 0.5f)}, {0, kRow});
        Label(Rect("Name", row->gameObject(), {0, 0}, {0.5f, 1}, {20, 0}, {-40, 0}, {0, 0.5f})->gameObject(),
              Tr(r.label), 20, TextAnchor::MiddleLeft);
        for (const ControlSlot* s : {r.keys, r.pad}) {
            if (!s) continue;
            // The same offsets as the two headers, so the buttons stand under their column titles.
            const float x = s->device == ControlDevice::Keys ? 70 : 330;
            Button* b = MakeButton(ButtonName(s->id), row->gameObject(), {0.5f, 0.5f}, {x, 0},
                                   {230, kRow - 6}, Shown(map, s), {0.3f, 0.42f, 0.62f, 1});
            // The listener keeps a copy of the id, not the slot pointer, and Wait looks the slot
            // up again, so a click doesn't depend on a pointer taken when the panel was built.
            const std::string id = s->id;
            b->onClick.AddListener([this, id] { Wait(id); });
        }
    }

    // Mouse look: speed and invert per axis.
    for (int i = 0; i < 2; ++i) {
        const std::string axis = kMouseAxes[i];
        // Measured up from the panel's bottom: 200 for "Mouse X" and 155 for "Mouse Y".
        const float y = 200 - 45 * float(i);
        Label(Rect(axis + "Name", root, {0, 0}, {0, 0}, {40, y}, {360, 36}, {0, 0.5f})->gameObject(),
              Tr(i == 0 ? "ControlsMouseX" : "ControlsMouseY"), 20, TextAnchor::MiddleLeft);
        RectTransform* bar = Rect(SpeedName(axis), root, {0.5f, 0}, {0.5f, 0}, {70, y}, {260, 18});
        bar->gameObject()->AddComponent<UiImage>()->color = {0.2f, 0.22f, 0.28f, 1};
        RectTransform* fill = Rect("Fill", bar->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        fill->gameObject()->AddComponent<UiImage>()->color = {0.3f, 0.65f, 1, 1};
        Slider* slider = bar->gameObject()->AddComponent<Slider>();
        slider->minValue = 0.02f;
        slider->maxValue = 0.5f;
        slider->fillPath = "Fill";
        slider->fillRect = fill;
        // Set without notifying: this is the stored value, and putting it on the slider is no
        // change to apply.
        slider->SetValueWithoutNotify(map.MouseSensitivity(axis));
        slider->onValueChanged.AddListener([axis](float v) {
            PlayerControls* c = Scripts::controls();
            if (!c) return;
            // SetMouse takes speed and inversion together, so the one that isn't changing is read
            // back from the map and passed along.
            c->map().SetMouse(axis, v, c->map().MouseInverted(axis));
            c->Apply();
        });
        // The caption starts empty; the Refresh at the end of Build writes the inversion state
        // into it.
        Button* invert = MakeButton(InvertName(axis), root, {0.5f, 0}, {330, y}, {230, 36}, "");
        invert->onClick.AddListener([this, axis] {
            PlayerControls* c = Scripts::controls();
            if (!c) return;
            c->map().SetMouse(axis, c->map().MouseSensitivity(axis), !c->map().MouseInverted(axis));
            c->Apply();
            Refresh();
        });
    }

    RectTransform* status = Rect("Status", root, {0, 0}, {1, 0}, {0, 115}, {-40, 30});
    status_ = Label(status->gameObject(), "", 20, TextAnchor::MiddleCenter, "StatusText");
    MakeButton(std::string(kResetButton), root, {0.5f, 0}, {-150, 55}, {260, 56}, Tr("ControlsReset"))
        ->onClick.AddListener([this] {
            // A wait in progress ends first, so the next input can't be bound over the defaults
            // just restored.
            StopWaiting();
            if (PlayerControls* c = Scripts::controls()) {
                c->map().ResetToDefaults();
                c->Apply();
            }
            SetStatus("");
            Refresh();
        });
    MakeButton(std::string(kBackButton), root, {0.5f, 0}, {150, 55}, {260, 56}, Tr("Back"))
        ->onClick.AddListener([this] { Back(); });
    Refresh();
}

// Rewrites captions, sliders and button states from the map, so call it after a change to the map,
// to waiting_ or to holdForRelease_. Widgets that aren't found are skipped.
void ControlsPanel::Refresh() {
    PlayerControls* controls = Scripts::controls();
    if (!controls || !built_) return;
    ControlMap& map = controls->map();
    for (const ControlSlot& s : map.slots()) {
        GameObject* go = GameObject::Find(ButtonName(s.id));
        if (!go) continue;
        for (Transform* c : go->transform()->children())
            if (Text* t = c->gameObject()->GetComponent<Text>())
                t->text = s.id == waiting_ ? "..." : Shown(map, &s);
        // Buttons stay locked while an input is awaited, and until the mouse buttons are up after
        // one was chosen. Otherwise the click meant as a binding would also press whatever lies
        // under the pointer.
        if (Button* b = go->GetComponent<Button>()) b->interactable = waiting_.empty() && !holdForRelease_;
    }
    for (const char* axis : kMouseAxes) {
        if (GameObject* go = GameObject::Find(SpeedName(axis)))
            if (Slider* s = go->GetComponent<Slider>()) s->SetValueWithoutNotify(map.MouseSensitivity(axis));
        if (GameObject* go = GameObject::Find(InvertName(axis)))
            for (Transform* c : go->transform()->children())
                if (Text* t = c->gameObject()->GetComponent<Text>())
                    t->text = Tr("ControlsInvert") + (map.MouseInverted(axis) ? ": X" : ": -");
    }
    for (std::string_view name : {kResetButton, kBackButton})
        if (GameObject* go = GameObject::Find(name))
            if (Button* b = go->GetComponent<Button>())
                b->interactable = waiting_.empty() && !holdForRelease_;
}

void ControlsPanel::SetStatus(std::string text) {
    statusText_ = std::move(text);
    if (Text* t = status_.get()) t->text = statusText_;
}

// Returns the panel to a neutral state before showing it: no wait, an empty status line and
// captions read afresh from the map. A null from is allowed; then nothing is hidden, and Back only
// closes the panel.
void ControlsPanel::Open(GameObject* from) {
    from_ = from;
    if (from) from->SetActive(false);
    Build();
    StopWaiting();
    SetStatus("");
    Refresh();
    gameObject()->SetActive(true);
    // Focus on the first control, so keys and pads walk down the list.
    PlayerControls* controls = Scripts::controls();
    GameObject* first = controls && !controls->map().slots().empty()
                            ? GameObject::Find(ButtonName(controls->map().slots().front().id))
                            : nullptr;
    // With no slot, or no button found for it, the focus goes to the back button.
    UiSystem::SetSelected(first ? first : GameObject::Find(kBackButton));
}

void ControlsPanel::Back() {
    // Ending the wait also turns UI navigation on again; closing without it would leave the menu
    // behind deaf to arrows and pad.
    StopWaiting();
    gameObject()->SetActive(false);
    if (GameObject* from = from_.get()) from->SetActive(true);
}

// Update's capture and this call can both see one Escape, in either order. If the capture came
// first, waiting_ is already empty and cancelFrame_ stops a call in the same frame; a call on the
// key's release some frames later is swallowed once by escapeSpent_. Only an Escape that cancelled
// nothing reaches Back.
void ControlsPanel::Escape() {
    if (waiting()) {  // the wait's own capture sees the key too: cancel once
        StopWaiting();
        SetStatus("");
        escapeSpent_ = true;
        cancelFrame_ = Time::frameCount();
        return;
    }
    if (cancelFrame_ == Time::frameCount()) return;
    if (escapeSpent_) {
        escapeSpent_ = false;
        return;
    }
    Back();
}

// Starts listening for a slot's new choice, or does nothing if the id is unknown. Update does the
// listening; StopWaiting must end it, since that is what restores navigation.
void ControlsPanel::Wait(const std::string& slotId) {
    PlayerControls* controls = Scripts::controls();
    const ControlSlot* slot = controls ? controls->map().Find(slotId) : nullptr;
    if (!slot) return;
    if (waiting_.empty()) UiSystem::SetNavigationEnabled(false);  // arrows and pad are choices now
    waiting_ = slotId;
    waitFrame_ = Time::frameCount();
    SetStatus(Fill(Tr("ControlsPrompt"), Tr(LabelKey(*slot))));
    Refresh();
}

void ControlsPanel::StopWaiting() {
    if (waiting_.empty()) return;
    // Cleared before Refresh, which would otherwise draw "..." again and keep the buttons locked.
    waiting_.clear();
    UiSystem::SetNavigationEnabled(true);
    Refresh();
}

void ControlsPanel::FollowFocus() {
    // Keys and pads move focus down the list: keep the focused row in view.
    GameObject* focus = UiSystem::selected();
    GameObject* content = list_.get();
    if (!focus || !content) return;
    // A focused list button sits in a row, and the row sits in the content. Focus on anything
    // else, such as the reset button or a slider, fails this test and leaves the scroll position
    // alone.
    Transform* row = focus->transform()->parent();
    if (!row || row->parent() != content->transform()) return;
    RectTransform* rows = content->GetComponent<RectTransform>();
    RectTransform* view = content->transform()->parent()->gameObject()->GetComponent<RectTransform>();
    if (!rows || !view) return;
    // The row's position is its centre, so half a row is taken off to get its top edge: row 8 lies
    // at -340, which gives 320.
    const float top = -row->gameObject()->GetComponent<RectTransform>()->anchoredPosition.y - kRow * 0.5f;
    const float height = view->rect().height;
    float& offset = rows->anchoredPosition.y;
    // Scrolls just far enough to show the whole row. In a view 320 high at offset 0, the row with
    // top 320 ends at 360, so the offset becomes 40; a row above the view sets the offset to its
    // own top.
    if (top < offset) offset = top;
    if (top + kRow > offset + height) offset = top + kRow - height;
}

void ControlsPanel::Update() {
    PlayerControls* controls = Scripts::controls();
    if (!controls) return;
    FollowFocus();
    // After a mouse button was bound, the panel unlocks once all three buttons checked here are
    // up.
    if (holdForRelease_ && !Input::GetMouseButton(0) && !Input::GetMouseButton(1) &&
        !Input::GetMouseButton(2)) {
        holdForRelease_ = false;
        Refresh();
    }
    // An Escape that cancelled a wait is spent: its release must not leave the panel too.
    if (escapeSpent_ && !Input::GetKey(KeyCode::Escape) && !Input::GetKeyUp(KeyCode::Escape))
        escapeSpent_ = false;
    if (waiting_.empty()) return;
    if (Time::frameCount() == waitFrame_) return;  // the press that chose the control is not its new key
    ControlMap& map = controls->map();
    const ControlSlot* slot = map.Find(waiting_);
    // The awaited slot is no longer in the map: give up, or the buttons would stay locked.
    if (!slot) {
        StopWaiting();
        return;
    }
    const ControlCapture capture = CaptureControl(Input::Frame(), *slot);
    if (capture.kind == ControlCapture::Kind::Waiting) return;
    if (capture.kind == ControlCapture::Kind::Cancelled) {
        escapeSpent_ = true;
        cancelFrame_ = Time::frameCount();
    }
    std::string said;
    if (capture.kind == ControlCapture::Kind::Chosen) {
        // Bind may refuse the choice, and then its error becomes the status text. If another
        // control had to change, r.swapped holds its id, and the message names that control and
        // the key it has now, as read after the swap.
        const ControlMap::BindResult r = map.Bind(waiting_, capture.choice);
        if (r.ok) {
            controls->Apply();
            if (const ControlSlot* other = map.Find(r.swapped)) {
                said = Fill(Tr("ControlsSwapped"), Tr(LabelKey(*other)), Shown(map, other));
            }
        } else {
            said = r.error;
        }
    }
    // Set before StopWaiting, whose Refresh reads it. In the other order the buttons would unlock
    // while the chosen mouse button is still down.
    holdForRelease_ = capture.choice.key && IsMouseButton(*capture.choice.key);
    StopWaiting();
    // Replaces the prompt; after a cancel or a plain success said is empty and the line is
    // cleared.
    SetStatus(said);
}

KX_REGISTER_CLASS(ControlsPanel);

}  // namespace kx
