#pragma once
// Constants of the rigid-body SDK interface: parameters, flags, modes.
#include "NxFoundation.h"

#define NX_PHYSICS_SDK_VERSION 0x02080300u

typedef NxU16 NxMaterialIndex;
typedef NxU16 NxCollisionGroup;
typedef NxU16 NxActorGroup;

enum NxParameter {
    NX_PENALTY_FORCE = 0,
    NX_SKIN_WIDTH = 1,
    NX_DEFAULT_SLEEP_LIN_VEL_SQUARED = 2,
    NX_DEFAULT_SLEEP_ANG_VEL_SQUARED = 3,
    NX_BOUNCE_THRESHOLD = 4,      // -2: contacts slower than 2 units/s do not bounce
    NX_DYN_FRICT_SCALING = 5,
    NX_STA_FRICT_SCALING = 6,
    NX_MAX_ANGULAR_VELOCITY = 7,  // 7 rad/s for bodies that set no limit of their own
    NX_CONTINUOUS_CD = 8,
    NX_VISUALIZATION_SCALE = 9,
    NX_VISUALIZE_ACTOR_AXES = 37,
    NX_VISUALIZE_COLLISION_SHAPES = 39,
    NX_VISUALIZE_COLLISION_FNORMALS = 43,
    NX_PARAMS_NUM_VALUES = 64
};

enum NxSDKCreateError {
    NXCE_NO_ERROR = 0,
    NXCE_PHYSX_NOT_FOUND = 1,
    NXCE_WRONG_VERSION = 2,
    NXCE_DESCRIPTOR_INVALID = 3,
    NXCE_CONNECTION_ERROR = 4,
    NXCE_RESET_ERROR = 5,
    NXCE_IN_USE_ERROR = 6,
    NXCE_BUNDLE_ERROR = 7
};

enum NxSimulationType {
    NX_SIMULATION_SW = 0,
    NX_SIMULATION_HW = 1
};

enum NxTimeStepMethod {
    NX_TIMESTEP_FIXED = 0,     // fixed sub-steps of maxTimestep, at most maxIter per call
    NX_TIMESTEP_VARIABLE = 1,  // one step of exactly the time given to simulate
    NX_TIMESTEP_INHERIT = 2    // treated as fixed
};

enum NxSceneFlags {
    NX_SF_DISABLE_SSE = 1 << 0,
    NX_SF_DISABLE_COLLISIONS = 1 << 1,
    NX_SF_SIMULATE_SEPARATE_THREAD = 1 << 2,  // simulate hands the step to the scene's worker thread
    NX_SF_ENABLE_MULTITHREAD = 1 << 3,
    NX_SF_ENABLE_ACTIVETRANSFORMS = 1 << 4,
    NX_SF_RESTRICTED_SCENE = 1 << 5,
    NX_SF_DISABLE_SCENE_MUTEX = 1 << 6
};

enum NxSimulationStatus {
    NX_RIGID_BODY_FINISHED = 1 << 0,
    NX_ALL_FINISHED = 1 << 0,
    NX_PRIMARY_FINISHED = 1 << 1
};

enum NxShapeType {
    NX_SHAPE_PLANE = 0,
    NX_SHAPE_SPHERE = 1,
    NX_SHAPE_BOX = 2,
    NX_SHAPE_CAPSULE = 3,
    NX_SHAPE_WHEEL = 4,
    NX_SHAPE_CONVEX = 5,
    NX_SHAPE_MESH = 6,
    NX_SHAPE_HEIGHTFIELD = 7,
    NX_SHAPE_COUNT
};

// Shape flags. The three trigger bits double as the status of a trigger
// event (NxTriggerFlag).
enum NxShapeFlag {
    NX_TRIGGER_ON_ENTER = 1 << 0,
    NX_TRIGGER_ON_LEAVE = 1 << 1,
    NX_TRIGGER_ON_STAY = 1 << 2,
    NX_TRIGGER_ENABLE = NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE | NX_TRIGGER_ON_STAY,
    NX_SF_VISUALIZATION = 1 << 3,
    NX_SF_DISABLE_COLLISION = 1 << 4,
    NX_SF_FEATURE_INDICES = 1 << 5,
    NX_SF_DISABLE_RAYCASTING = 1 << 6,
    NX_SF_POINT_CONTACT_FORCE = 1 << 7,
    NX_SF_DISABLE_RESPONSE = 1 << 12
};
typedef NxShapeFlag NxTriggerFlag;

enum NxBodyFlag {
    NX_BF_DISABLE_GRAVITY = 1 << 0,
    NX_BF_FROZEN_POS_X = 1 << 1,
    NX_BF_FROZEN_POS_Y = 1 << 2,
    NX_BF_FROZEN_POS_Z = 1 << 3,
    NX_BF_FROZEN_ROT_X = 1 << 4,
    NX_BF_FROZEN_ROT_Y = 1 << 5,
    NX_BF_FROZEN_ROT_Z = 1 << 6,
    NX_BF_KINEMATIC = 1 << 7,
    NX_BF_VISUALIZATION = 1 << 8,
    NX_BF_FILTER_SLEEP_VEL = 1 << 10,
    NX_BF_ENERGY_SLEEP_TEST = 1 << 11
};

enum NxActorFlag {
    NX_AF_DISABLE_COLLISION = 1 << 0,
    NX_AF_DISABLE_RESPONSE = 1 << 1,
    NX_AF_LOCK_COM = 1 << 2,
    NX_AF_FLUID_DISABLE_COLLISION = 1 << 3,
    NX_AF_CONTACT_MODIFICATION = 1 << 4,
    NX_AF_FORCE_CONE_FRICTION = 1 << 5,
    NX_AF_USER_ACTOR_PAIR_FILTERING = 1 << 6
};

enum NxForceMode {
    NX_FORCE = 0,                    // accumulated, acts during the next fixed step only
    NX_IMPULSE = 1,                  // changes the momentum at once
    NX_VELOCITY_CHANGE = 2,          // changes the velocity at once, mass ignored
    NX_SMOOTH_IMPULSE = 3,           // the impulse spread over the next fixed step
    NX_SMOOTH_VELOCITY_CHANGE = 4,   // the velocity change spread over the next fixed step
    NX_ACCELERATION = 5              // like NX_FORCE, mass ignored
};

enum NxMeshPagingMode {
    NX_MESH_PAGING_MANUAL = 0,
    NX_MESH_PAGING_FALLBACK = 1,
    NX_MESH_PAGING_AUTO = 2
};

enum NxMeshFlags {
    NX_MF_FLIPNORMALS = 1 << 0,
    NX_MF_16_BIT_INDICES = 1 << 1,
    NX_MF_HARDWARE_MESH = 1 << 2
};

enum NxConvexFlags {
    NX_CF_FLIPNORMALS = 1 << 0,
    NX_CF_16_BIT_INDICES = 1 << 1,
    NX_CF_COMPUTE_CONVEX = 1 << 2,  // the cooker computes the hull of the points
    NX_CF_INFLATE_CONVEX = 1 << 3,
    NX_CF_USE_LEGACY_COOKER = 1 << 4,
    NX_CF_USE_UNCOMPRESSED_NORMALS = 1 << 5
};

enum NxMemoryType {
    NX_MEMORY_PERSISTENT = 0,
    NX_MEMORY_TEMP = 1
};

enum NxSDKCreationFlag {
    NX_SDKF_NO_HARDWARE = 1 << 0,
    NX_SDKF_PER_SCENE_BATCHING = 1 << 1
};

enum NxErrorCode {
    NXE_NO_ERROR = 0,
    NXE_INVALID_PARAMETER = 1,
    NXE_INVALID_OPERATION = 2,
    NXE_OUT_OF_MEMORY = 3,
    NXE_INTERNAL_ERROR = 4,
    NXE_ASSERTION = 5,
    NXE_DB_INFO = 6,
    NXE_DB_WARNING = 7,
    NXE_DB_PRINT = 8
};
