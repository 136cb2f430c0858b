#pragma once
// What makes a district look like its name: quays and cranes, a runway, a walled compound, a hill,
// stalls, tanks, stands... Each builder lays out one block of its district kind in world
// coordinates; buildings with facades go through the generator's own building maker so they share
// its styles, roofs and the hidden package's roof search.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CityJson.h"
#include "core/CityPlan.h"

namespace kx::city {

class CityLandmarks {
public:
    // Kinds a district may name. Town: buildings only.
    static const std::vector<std::string>& Kinds();

    // A facade building: centre x, z, bottom y, width, height, depth, turn about y in degrees.
    using BuildingMaker =
        std::function<void(double x, double y, double z, double w, double h, double d, double rotY)>;

    CityLandmarks(const Plan& plan, Dice& dice, BuildingMaker building)
        : p_(plan), dice_(dice), building_(std::move(building)) {}

    // Block (bx, bz), the index-th block of district d. Returns false when the kind leaves the block
    // to the generator's plain buildings.
    bool Block(const District& d, int bx, int bz, int index);
    // Across the whole city: the raised highway, the runway, the sea, the shore and the land beyond,
    // and the walls that keep the hero in.
    void CityWide();

    Json landmarks = Json::array();  // static scenery (layer Default)
    Json world = Json::array();      // what lies beyond the playable edge, and the edge itself

    // Playable area: x from -halfX to halfX, z from southZ to northZ.
    double HalfX() const;
    double SouthZ() const;  // the quay's edge
    double NorthZ() const;

private:
    void Add(Json& to, std::string_view what, double x, double y, double z, double sx, double sy, double sz,
             const Look& look, Vec3 rot = Vec3(0.0f));
    // A slab whose top runs from (a, ya) to (b, yb) along x (alongX) or z, t thick and w wide.
    void Slope(Json& to, std::string_view what, bool alongX, double across, double a, double ya, double b,
               double yb, double w, double t, const Look& look);
    void Stairs(bool alongX, double x, double z, double y0, double rise, double run, double width);

    void Docks(const District& d, double x, double z, int index);
    void Industrial(double x, double z, int index);
    void Market(double x, double z);
    void Stadium(double x, double z, int index);
    void Barracks(double x, double z, int index);
    void OldTown(const District& d, double x, double z);
    void Square(double x, double z, bool fountain);
    void Heights(const District& d, double x, double z, int index);
    void Park(double x, double z, int index);
    void Airfield(double x, double z, int index);
    void Tree(double x, double y, double z, double height);

    void Highway();
    void Runway();
    void Sea();
    void Beyond();
    void Boundary();

    const Plan& p_;
    Dice& dice_;
    BuildingMaker building_;
    int n_ = 0;  // running number of landmark pieces, for unique names
};

}  // namespace kx::city
