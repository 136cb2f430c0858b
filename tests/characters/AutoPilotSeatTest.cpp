// The autopilot's seat drivers: made by the vehicle's class or type, what they hand to Input, and
// which vehicles are taken against which targets.
#include <gtest/gtest.h>

#include <string>

#include "characters/AutoPilotSeat.h"
#include "core/InputSetup.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "tests/vehicles/VehicleFixture.h"

namespace kx {

// Seats only this test knows: one by a class name, one by a type name.
class ProbeClassAutoPilotSeat : public AutoPilotSeat {
public:
    void Drive(const AutoPilotSeatFrame&, AutoPilotSeatInput&) override {}
};
class ProbeTypeAutoPilotSeat : public AutoPilotSeat {
public:
    void Drive(const AutoPilotSeatFrame&, AutoPilotSeatInput&) override {}
};
KX_REGISTER_CLASS(ProbeClassAutoPilotSeat);
KX_REGISTER_CLASS(ProbeTypeAutoPilotSeat);

namespace {

class AutoPilotSeatTest : public test::VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        Input::Reset();
        InputSetup::Start({});
    }
    void TearDown() override {
        Input::Reset();
        VehicleFixture::TearDown();
    }
    static void Latch() { Input::Latch(1.0f / 60.0f); }
};

TEST_F(AutoPilotSeatTest, TheDriverComesByClassThenByType) {
    struct Case {
        const char* vehicleClass;
        const char* vehicleType;
        const char* made;  // nullptr: none
    };
    const Case cases[] = {
        {"ProbeClass", "ProbeType", "ProbeClassAutoPilotSeat"},
        {"Hindless", "ProbeType", "ProbeTypeAutoPilotSeat"},
        {"Hindless", "Unkown", nullptr},
        // A registered class that is no seat is not one.
        {"Vehicle", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vehicleClass) + " / " + c.vehicleType);
        const std::unique_ptr<AutoPilotSeat> seat = AutoPilotSeat::Make(c.vehicleClass, c.vehicleType);
        if (!c.made) {
            EXPECT_EQ(seat, nullptr);
            continue;
        }
        ASSERT_NE(seat, nullptr);
        EXPECT_EQ(ClassRegistry::NameOf(*seat), c.made);
    }
}

TEST_F(AutoPilotSeatTest, TheSeatIsKeptUntilTheVehicleSmokes) {
    Kind("Box", "[#type: Car, #prefab: Box, #health: 100.0, #mass: 1000]");
    Vehicle* v = Hand("Box", Vec3(0.0f));
    const ProbeClassAutoPilotSeat seat;
    EXPECT_TRUE(seat.KeepSeat(*v));
    v->vehicleData.health = Vehicle::kSmokeHealth + 0.5f;
    EXPECT_TRUE(seat.KeepSeat(*v));
    v->vehicleData.health = Vehicle::kSmokeHealth;
    EXPECT_FALSE(seat.KeepSeat(*v));
}

TEST_F(AutoPilotSeatTest, InputsReachTheNamesTheSeatsRead) {
    AutoPilotSeatInput in;
    in.horizontal = -0.5f;
    in.vertical = 0.75f;
    in.mouseX = 2.0f;
    in.mouseY = -1.5f;
    in.fire1 = in.crouch = in.use = true;
    in.Apply();
    // Axes are read as set, in the same frame.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.75f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.5f);
    // Buttons from the next input phase, as a press of the device.
    EXPECT_FALSE(Input::GetButton("Fire1"));
    Latch();
    for (const char* held : {"Fire1", "Crouch", "Use"}) EXPECT_TRUE(Input::GetButton(held)) << held;
    for (const char* idle : {"Fire2", "Jump"}) EXPECT_FALSE(Input::GetButton(idle)) << idle;
    EXPECT_TRUE(Input::GetButtonDown("Use"));
    // Held on: "Use" was one press, the next frame lets it go.
    in.use = false;
    in.Apply();
    Latch();
    EXPECT_TRUE(Input::GetButton("Fire1"));
    EXPECT_FALSE(Input::GetButtonDown("Fire1"));
    EXPECT_FALSE(Input::GetButton("Use"));
    AutoPilotSeatInput::Release();
    Latch();
    for (const char* name : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"})
        EXPECT_EQ(Input::GetAxis(name), 0.0f) << name;
    for (const char* name : {"Fire1", "Fire2", "Jump", "Crouch", "Use"})
        EXPECT_FALSE(Input::GetButton(name)) << name;
}

TEST_F(AutoPilotSeatTest, ArmourIsFoughtFromATankAircraftFromTheAirTrafficOnFoot) {
    struct Case {
        const char* target;
        const char* first;  // nullptr: on foot
    };
    const Case cases[] = {
        {"Tank", "Tank"},          {"MammothTank", "Tank"}, {"Turret", "Tank"}, {"MissileTurret", "Tank"},
        {"ArmyTruck", "Tank"},     {"Hind", "Apache"},      {"F22", "Apache"},  {"TrafficSedan", nullptr},
        {"EnemySoldier", nullptr}, {"Crate", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::vector<std::string_view>& kinds = AutoPilotSeat::VehiclesFor(c.target);
        if (!c.first) {
            EXPECT_TRUE(kinds.empty());
            continue;
        }
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ(kinds.front(), c.first);
    }
}

}  // namespace
}  // namespace kx
