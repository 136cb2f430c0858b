#include "characters/AutoPilotSeat.h"

#include <utility>

#include "platform/Input.h"
#include "vehicles/Vehicle.h"

namespace kx {

namespace {

constexpr std::string_view kSuffix = "AutoPilotSeat";

void Button(std::string_view name, bool held) {
    if (held)
        Input::PressVirtualButton(name);
    else if (Input::HasVirtualButton(name))
        Input::ReleaseVirtualButton(name);
}

void Axis(std::string_view name, float value) {
    // An axis never set stays unregistered: it does not shadow a device that drives it.
    if (value != 0.0f || Input::HasVirtualAxis(name)) Input::SetVirtualAxis(name, value);
}

}  // namespace

void AutoPilotSeatInput::Apply() const {
    Axis("Horizontal", horizontal);
    Axis("Vertical", vertical);
    Axis("Mouse X", mouseX);
    Axis("Mouse Y", mouseY);
    Button("Fire1", fire1);
    Button("Fire2", fire2);
    Button("Jump", jump);
    Button("Crouch", crouch);
    Button("Use", use);
}

void AutoPilotSeatInput::Release() {
    AutoPilotSeatInput{}.Apply();
}

bool AutoPilotSeat::KeepSeat(const Vehicle& vehicle) const {
    return !vehicle.vehicleData.destroyed && vehicle.vehicleData.health > Vehicle::kSmokeHealth;
}

bool AutoPilotSeat::Reaches(const AutoTarget& /*target*/) const {
    return true;
}

std::unique_ptr<AutoPilotSeat> AutoPilotSeat::Make(std::string_view vehicleClass,
                                                   std::string_view vehicleType) {
    for (std::string_view name : {vehicleClass, vehicleType}) {
        if (name.empty()) continue;
        if (auto seat = ClassRegistry::Create<AutoPilotSeat>(std::string(name) + std::string(kSuffix)))
            return seat;
    }
    return nullptr;
}

std::unique_ptr<AutoPilotSeat> AutoPilotSeat::Make(const Vehicle& vehicle) {
    return Make(vehicle.className(),
                EnumItemName(EnumNames<VEHICLE_TYPES>::items, int(vehicle.vehicleData.type)));
}

const std::vector<std::string_view>& AutoPilotSeat::VehiclesFor(std::string_view targetKind) {
    // Armour and guns that out-range the hero: a tank, which takes a tenth of the damage while he
    // drives it and whose shell breaks each of them in a few hits. The army's trucks and vans come
    // with these, escorted, so they are fought from the tank too.
    static const std::vector<std::string_view> armour = {"Tank", "MammothTank"};
    // Aircraft: only another aircraft reaches them (a tank's barrel lifts 20 degrees).
    static const std::vector<std::string_view> air = {"Apache", "Helicopter"};
    // Traffic and soldiers: on foot (a car is soft, flees, and the hero's guns break it).
    static const std::vector<std::string_view> none;
    static const std::vector<std::pair<std::string_view, const std::vector<std::string_view>*>> table = {
        {"Tank", &armour},      {"MammothTank", &armour},    {"Turret", &armour},  {"MissileTurret", &armour},
        {"ArmyTruck", &armour}, {"ArmyTruckCloth", &armour}, {"SwatVan", &armour}, {"Van", &armour},
        {"Limousine", &armour}, {"Helicopter", &air},        {"Hind", &air},       {"Apache", &air},
        {"F22", &air},
    };
    for (const auto& [kind, vehicles] : table)
        if (kind == targetKind) return *vehicles;
    return none;
}

}  // namespace kx
