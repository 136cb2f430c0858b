#pragma once
// The shop of power-ups and gadgets: a grid of the items the shared data's "ShopItems" defines, an
// information box for the chosen item and a buy button (ShopItemManager keeps what is bought).
//
// Parts: "ShopItems" (the grid's parent), "Information" with "Header" and "Description",
// "BuyButton", "Owned", "NotEnoughCash", "NotEnoughCoinsPanel", "Cash"/"CashValue",
// "ShopBackButton". Item template Interface/ShopItem: a button with "Icon", "Check", "New",
// "Selector" and a ShopItems component.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace kx {

class ShopItems : public Behaviour {
public:
    int32_t ShopItemNum = 1;
    std::string ShopItemName;  // "ShopItem" + ShopItemNum, set whenever the button is enabled
    void OnEnable() override;
};
KX_FIELDS(ShopItems, ShopItemNum, ShopItemName);

class ShopPanel : public Behaviour {
public:
    static constexpr std::string_view kItemTemplate = "Interface/ShopItem";
    static constexpr int32_t kPerRow = 5;
    static constexpr float kNoticeTime = 1.0f;

    std::vector<Ref<GameObject>> ShopButtons;  // index 0 is not an item
    Ref<GameObject> SelectedButton, shopItems, buyButton, owned, notEnoughCash, NotEnoughCoinsPanel,
        cashValue;
    std::string informationShopItem;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The items the shared data defines: "ShopItem1", "ShopItem2" ... while the entry exists.
    static int32_t DefinedItems();
    void BuildShopItems();
    void UpdateInformationCustom(GameObject* item);
    // True when the item shown was bought.
    bool BuyPresssedCustom();
    void OnButton(std::string_view aButtonName);
    void UpdateCash();

private:
    void FillButtons();
    Routine HideNotice();
};
KX_FIELDS(ShopPanel, informationShopItem);

}  // namespace kx
