/*
 * Builds a grid of item buttons from the shared data and lets the player inspect and buy one at a
 * time. Awake finds the parts and creates the buttons, and Start selects the first. A click runs
 * UpdateInformationCustom, which records the button and its item name for a later purchase.
 * ShopItemManager answers for price, ownership and affordability, so the marks here are just a
 * picture of its state and must be redrawn after a purchase.
 */
#include "interface/ShopPanel.h"

#include <string>

#include "core/Data.h"
#include "core/DicEntry.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/Scripts.h"
#include "interface/AtlasManager.h"
#include "interface/PanelParts.h"
#include "missions/ShopItemManager.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace kx {

namespace {

// Derives the name from the number, not from the stored ShopItemName. An empty result means null
// or a button without ShopItems, and callers treat it as no item.
std::string NameOf(GameObject* button) {
    const ShopItems* item = button ? button->GetComponent<ShopItems>() : nullptr;
    return item ? ShopItemManager::ItemName(item->ShopItemNum) : std::string();
}

}  // namespace

void ShopItems::OnEnable() {
    ShopItemName = ShopItemManager::ItemName(ShopItemNum);
}

// Counts up from 1 and stops at the first gap: with entries 1, 2 and 4 the result is 2, and item 4
// gets no button.
int32_t ShopPanel::DefinedItems() {
    const Data* data = Scripts::data();
    const DicEntry* section = data && data->Shared ? data->Shared->find("ShopItems") : nullptr;
    if (!section || section->type() != DicEntry::EntryType::DICT) return 0;
    int32_t n = 0;
    while (section->d().contains(ShopItemManager::ItemName(n + 1))) ++n;
    return n;
}

void ShopPanel::Awake() {
    GameObject* root = gameObject();
    shopItems = panel::Part(root, "ShopItems");
    buyButton = panel::Part(root, "BuyButton");
    owned = panel::Part(root, "Owned");
    notEnoughCash = panel::Part(root, "NotEnoughCash");
    NotEnoughCoinsPanel = panel::Part(root, "NotEnoughCoinsPanel");
    cashValue = panel::Part(panel::Part(root, "Cash"), "CashValue");
    if (Button* buy = buyButton ? buyButton->GetComponent<Button>() : nullptr)
        buy->onClick.AddListener([self = Ref<ShopPanel>(this)] {
            // The Ref is resolved at click time, so the click does nothing once the panel can't be
            // reached.
            if (ShopPanel* shop = self.get()) shop->BuyPresssedCustom();
        });
    BuildShopItems();
}

void ShopPanel::Start() {
    FillButtons();
    // Slot 0 is a placeholder, so a size of 1 means there are no items to select.
    if (ShopButtons.size() > 1) UpdateInformationCustom(ShopButtons[1].get());
}

void ShopPanel::BuildShopItems() {
    GameObject* grid = shopItems.get();
    if (grid)
        for (Transform* child : grid->transform()->children()) Destroy(child->gameObject());
    // The empty slot 0 makes the index equal the item number; breaking off at a failed
    // instantiation below, instead of skipping it, keeps that true.
    ShopButtons.assign(1, Ref<GameObject>());
    const AtlasManager* atlases = Scripts::atlases();
    const int32_t count = DefinedItems();
    for (int32_t k = 1; k <= count; ++k) {
        GameObject* button = Loader::Instantiate(kItemTemplate, grid ? grid->transform() : nullptr);
        if (!button) break;
        const std::string name = ShopItemManager::ItemName(k);
        button->SetName(name);
        if (RectTransform* rect = button->GetComponent<RectTransform>()) {
            // Item 7 gives column 1, row 1, so it sits at (-128, 42); item 16 gives column 0, row
            // 3, so (-256, -162). The first three rows have fixed heights because the step from
            // row 1 to row 2 is 100, not 104.
            const int32_t column = (k - 1) % kPerRow, row = (k - 1) / kPerRow;
            rect->anchoredPosition = {-256.0f + 128.0f * float(column),
                                      row == 0   ? 146.0f
                                      : row == 1 ? 42.0f
                                                 : -58.0f - 104.0f * float(row - 2)};
        }
        if (ShopItems* item = button->GetComponent<ShopItems>()) {
            // NameOf reads this number, so it must be set before any click or FillButtons call.
            item->ShopItemNum = k;
            item->ShopItemName = name;
        }
        if (UiImage* icon = panel::ImageOf(panel::Part(button, "Icon"));
            icon && atlases && atlases->initialized())
            atlases->korvex2ShopItemsAtlas.Show(*icon, name);
        panel::Show(button, "Check", ShopItemManager::IsBought(name));
        panel::Show(button, "New", ShopItemManager::CanAfford(name) && !ShopItemManager::IsBought(name));
        panel::Show(button, "Selector", false);
        if (Button* press = button->GetComponent<Button>())
            press->onClick.AddListener([self = Ref<ShopPanel>(this), ref = Ref<GameObject>(button)] {
                if (ShopPanel* shop = self.get()) shop->UpdateInformationCustom(ref.get());
            });
        ShopButtons.emplace_back(button);
    }
}

// Also clears every selector, so a caller that wants to keep the selection must select again
// afterwards.
void ShopPanel::FillButtons() {
    for (size_t i = 1; i < ShopButtons.size(); ++i) {
        GameObject* button = ShopButtons[i].get();
        const std::string name = NameOf(button);
        if (name.empty()) continue;
        const bool bought = ShopItemManager::IsBought(name);
        panel::Show(button, "Check", bought);
        panel::Show(button, "New", !bought && ShopItemManager::CanAfford(name));
        panel::Show(button, "Selector", false);
    }
}

void ShopPanel::UpdateInformationCustom(GameObject* item) {
    const std::string name = NameOf(item);
    if (name.empty()) return;
    SelectedButton = item;
    for (size_t i = 1; i < ShopButtons.size(); ++i) panel::Show(ShopButtons[i].get(), "Selector", false);
    // Viewing an item removes its mark only until the next FillButtons, which shows it again while
    // the item is affordable and not bought.
    panel::Show(item, "New", false);
    panel::Show(item, "Selector", true);
    informationShopItem = name;
    GameObject* information = panel::Part(gameObject(), "Information");
    // The text keys are built from the item name, such as "ShopItem3HeaderText".
    panel::SetText(information, "Header", panel::Localised(name + "HeaderText"));
    panel::SetText(information, "Description", panel::Localised(name + "DescriptionText"));
    panel::SetText(buyButton.get(), panel::Localised("BuyText") + " " + ShopItemManager::PriceAsString(name));
    const bool bought = ShopItemManager::IsBought(name);
    // On mobile this item can be viewed, but its buy button stays hidden.
    const bool phoneOnlyViewed = Scripts::gameData()->mobile && name == "ShopItem5";
    panel::Show(buyButton.get(), !bought && !phoneOnlyViewed);
    panel::Show(owned.get(), bought);
    panel::Show(notEnoughCash.get(), false);
}

bool ShopPanel::BuyPresssedCustom() {
    GameObject* item = SelectedButton.get();
    const std::string name = NameOf(item);
    if (!name.empty() && ShopItemManager::Buy(name)) {
        panel::Sfx("Interface/Buy");
        // Redraw first, then select: the second call restores the selector that the first one
        // clears, and swaps the buy button for the owned mark.
        FillButtons();
        UpdateInformationCustom(item);
        return true;
    }
    panel::Sfx("Interface/Unavailable");
    panel::Show(NotEnoughCoinsPanel.get(), true);
    panel::Show(notEnoughCash.get(), true);
    StartRoutine(HideNotice());
    return false;
}

// Takes down the notEnoughCash notice alone; NotEnoughCoinsPanel stays shown.
Routine ShopPanel::HideNotice() {
    co_await WaitSeconds(kNoticeTime);
    panel::Show(notEnoughCash.get(), false);
}

void ShopPanel::OnButton(std::string_view aButtonName) {
    if (aButtonName == "BuyButton") {
        if (ShopItemManager::Buy(informationShopItem)) panel::Sfx("Interface/Buy");
        return;
    }
    panel::Sfx("Interface/Equip");
}

void ShopPanel::UpdateCash() {
    // Appended, not prefixed: GCC 12 warns falsely about inserting at the front of a string.
    std::string text = "$";
    text += GenericFunctionsScript::AddSeparatorInInt(Scripts::gameData()->cash, ",");
    panel::SetText(cashValue.get(), text);
}

void ShopPanel::Update() {
    // Cash is read anew each frame, so code that changes it needn't notify the panel.
    UpdateCash();
    if (Input::GetKeyUp(KeyCode::Escape)) UiSystem::PressButton("ShopBackButton");
}

KX_REGISTER_CLASS(ShopItems);
KX_REGISTER_CLASS(ShopPanel);

}  // namespace kx
