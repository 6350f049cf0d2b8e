// platform/physics: rigid-body simulation on Bullet. Front header: everything the module offers.
//
// A Simulator is one dynamics world, made for a level and destroyed with it. It holds rigid
// bodies (boxes that move under gravity and contacts), animated bodies (boxes the caller places,
// which shove rigid bodies by contact and are never moved by them) and at most one fixed terrain
// mesh. Each body has at most one geometry, a box. Bodies belong to their simulator: the pointers
// it hands out stay valid until it is destroyed.
//
// Values that are not finite numbers never reach the simulation: the call that carries one
// refuses it (false or null) and changes nothing, so the caller can log it. Everything runs on
// the calling thread; the same calls on a fresh simulator give exactly the same motion.
//
// Space and matrices follow the engine: no handedness is assumed, a transform's rotation rows are
// where the body's local x, y and z axes point (row vectors, as in a row-major world matrix whose
// fourth row is the position).
#pragma once

#include <memory>
#include <vector>

namespace physics {

struct V3 {
    float x = 0, y = 0, z = 0;
};

// A 3x3 matrix by rows. As a rotation, row i is the image of local axis i.
struct M3 {
    V3 M[3];
};

// A rigid transform: a point p of the body is at p.x * rot.M[0] + p.y * rot.M[1] + p.z * rot.M[2]
// + pos.
struct T3 {
    M3 rot;
    V3 pos;
};

// How many objects a simulator holds. Rigid bodies, animated bodies and geometries are hard
// bounds: a creation past them gives null. The remaining counts size pools that have no
// counterpart here (pairs grow with contacts; there are no particles, controllers, constraints,
// sensors or terrain node pools) and are not read. Defaults are the kit's own.
struct SimulatorSizeInfo {
    int rigidBodiesCount = 500;
    int animatedBodiesCount = 500;
    int rigidParticleCount = 50;
    int controllersCount = 50;
    int overlappedPairsCount = 125001;
    int geometriesCount = 500;
    int constraintsCount = 100;
    int constraintSetsCount = 100;
    int constraintBufferSize = 5000;
    int sensorsCount = 1000;
    int terrainNodesStartCount = 200;
    int terrainNodesGrowByCount = -1;
};

// One collision shape of a body: a box centred on the body, 1 x 1 x 1 until sized. A size change
// takes effect at the body's next UpdateBoundingInfo.
class Geometry {
public:
    // Full width (x), height (y) and depth (z). Refused (false) unless all three are finite and
    // greater than 0.
    bool SetBoxSize(float width, float height, float depth);
    V3 GetBoxSize() const { return size_; }

private:
    V3 size_{1, 1, 1};
};

// The inertia tensor of a solid box of full size (width, height, depth) and this mass, about its
// centre. Diagonal; zero for a mass <= 0 (a fixed body).
M3 BoxInertiaTensor(float width, float height, float depth, float mass);

class BulletBody;  // defined inside the module

// What rigid and animated bodies share: one box geometry, and Bullet's body behind them.
class Body {
public:
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    // The body's geometry, created on the first call (null when the simulator's geometries are all
    // taken); later calls give null: a body has one geometry.
    Geometry* AddGeometry();
    // Makes the geometry's current box the body's collision shape; without a geometry, nothing.
    // A body takes part in the simulation from its first UpdateBoundingInfo with a geometry.
    void UpdateBoundingInfo();

protected:
    explicit Body(std::unique_ptr<BulletBody> body);
    ~Body();

    std::unique_ptr<BulletBody> body_;

private:
    friend BulletBody& BulletOf(Body& body);
};

// A box moved by gravity and contacts. New: mass 1, the inertia of a 1 x 1 x 1 box of mass 1, at
// the origin, unrotated, at rest and awake.
class RigidBody : public Body {
public:
    // Mass <= 0 fixes the body where it is: nothing moves it and it keeps no velocity.
    bool SetMass(float mass);
    // Only the diagonal is used (a box's tensor has nothing else). Refused when a diagonal entry
    // is negative.
    bool SetInertiaTensor(const M3& tensor);
    bool SetPos(const V3& position);  // moves the body there at once and wakes it
    // Wakes a body that had come to rest. A fixed body keeps no velocity: accepted, no effect.
    bool SetVelocity(const V3& velocity);
    V3 GetVelocity() const;
    T3 GetTransform() const;

private:
    friend class Simulator;
    using Body::Body;
};

// A box the caller moves. It is never moved by contacts, and a move made with SetPos takes effect
// over the next step, so rigid bodies in its way are pushed aside. Once moved it never rests; until
// then it lets the rigid bodies lying on it come to rest.
class AnimatedBody : public Body {
public:
    // Before the simulator's first step after the body's creation this places the body; after
    // that it moves it, sweeping over the next step.
    bool SetPos(const V3& position);

private:
    friend class Simulator;
    using Body::Body;
};

struct Triangle {
    int indices[3];  // into the mesh's vertices
};

// A triangle mesh handed to the simulator. The simulator copies it; the arrays stay the caller's.
struct TriangleMesh {
    const V3* vertices = nullptr;
    int vertexCount = 0;
    const Triangle* triangles = nullptr;
    int triangleCount = 0;
};

struct World;  // Bullet's objects; defined inside the module

class Simulator {
public:
    // A world with this gravity (units per second squared). Null when the gravity is not finite
    // or a bounding count is negative.
    static std::unique_ptr<Simulator> CreateSimulator(const SimulatorSizeInfo& sizeInfo, const V3& gravity);

    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;
    ~Simulator();  // destroys every body and the terrain with the world

    // Null when rigidBodiesCount (animatedBodiesCount) bodies exist already.
    RigidBody* CreateRigidBody();
    AnimatedBody* CreateAnimatedBody();

    // Moves time on by sec seconds in `step` equal steps, each one step of the solver; no time is
    // carried over between calls, and a zero sec moves nothing. Refused: sec negative or not
    // finite, step below 1.
    bool Advance(float sec, int step = 1);

    // The fixed ground of the world: the mesh's triangles, both sides solid. Replaces the previous
    // terrain; a mesh without triangles removes it. Refused (the previous terrain kept): a negative
    // count, an index outside the vertices, a vertex that is not finite.
    bool SetTerrainMesh(const TriangleMesh& mesh);

private:
    Simulator(const SimulatorSizeInfo& sizeInfo, const V3& gravity);

    struct Terrain;

    SimulatorSizeInfo sizeInfo_;
    std::unique_ptr<World> world_;  // first in, last out: every body leaves it before it goes
    std::unique_ptr<Terrain> terrain_;
    std::vector<std::unique_ptr<RigidBody>> rigidBodies_;
    std::vector<std::unique_ptr<AnimatedBody>> animatedBodies_;
};

}  // namespace physics
