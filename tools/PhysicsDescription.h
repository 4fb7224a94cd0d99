#pragma once
// The readable description of a collision mesh blob's physics data, which vyrn-tool turns into the
// format of Source/Engine/Physics/PhysicsData.h (`physics build`, and the lines of a pack description's
// `physics` block).
//
// One instruction per line, '#' starts a comment; numbers are decimal (integers also 0x hex), angles
// in radians. Shapes are named, and a shape names only shapes described before it:
//   layer N                          the collision layer word of the blob's physics header (default 0)
//   sphere NAME R                    a sphere of radius R
//   box NAME HX HY HZ [radius R]     a box of half extents HX, HY, HZ, convex radius R (default 0)
//   capsule NAME X Y Z X Y Z R       a capsule between two points, radius R
//   cylinder NAME X Y Z X Y Z R      a cylinder between two points, radius R
//   convex NAME [radius R]           a convex hull of the `vertex` lines that follow
//   transform NAME CHILD X Y Z [QX QY QZ QW]
//                                    a convex shape moved by X, Y, Z and turned by a unit quaternion
//   list NAME CHILD...               a list of convex shapes
//   mesh NAME [radius R]             a triangle mesh of the `vertex` and `triangle` lines that follow
//   vertex X Y Z                     a vertex of the convex or mesh shape above
//   triangle A B C [key K] [material M]
//                                    a triangle of the mesh above; K (default: the triangle's
//                                    number in its mesh) is its shape key, the index of its record in
//                                    the blob's triangle infos, M its material index (default 0)
//   single NAME                      the shape a one-shape lookup gives (default: none)
//   system                           starts a physics system; the bodies and constraints after it
//                                    are its own
//   body SHAPE [motion dynamic|keyframed|fixed] [mass M] [friction F] [restitution R]
//        [damping LINEAR ANGULAR] [position X Y Z] [rotation QX QY QZ QW]
//        [joint N | renderable N] [anchor] [filter SUBSYSTEM DONTCOLLIDE]
//                                    a rigid body (defaults: dynamic, mass 0, friction 0.5,
//                                    restitution 0, damping 0 0.05, at the origin, unturned, no
//                                    association, filter 0 0)
//   hinge A B pivot AX AY AZ BX BY BZ axis AX AY AZ BX BY BZ
//   spring A B pivot AX AY AZ BX BY BZ length L
//   ragdoll A B pivot AX AY AZ BX BY BZ twist AX AY AZ BX BY BZ plane AX AY AZ BX BY BZ cone MAX
//        planes MIN MAX twists MIN MAX [friction TORQUE] [tau T] [stabilised]
//                                    a constraint between the system's bodies A and B (numbered from
//                                    0 in the system; B may be `world`), pivots and axes each in its
//                                    own body's space

#include "tools/PhysicsDataWriter.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace PhysicsTool {

/// Reads a description line by line (for descriptions inside other descriptions).
class PhysicsDescriptionReader {
public:
    explicit PhysicsDescriptionReader(PhysicsDescription& out) : out_(out) {}
    /// Adds one line, given as its words (the instruction first); "" when taken, else why not.
    std::string Line(const std::vector<std::string>& words);
    /// After the last line: "" when the engine reads the data described, else why it would not.
    std::string Finish() const;

private:
    PhysicsDescription& out_;
    std::map<std::string, uint32_t> names_; ///< shape names and indices
};

/// Reads a physics description; false with "NAME:LINE: message" in `error`.
bool ParsePhysicsDescription(const std::string& text, const std::string& name, PhysicsDescription& out, std::string& error);

} // namespace PhysicsTool
