-- Particle systems by name. Positions are pixels of the world (or of the
-- screen for the menu list); upward is negative y, and in-game particles end
-- when they fall below the ground line.
particles = {
    WOOD_SPLINTERS = {
        sprites = { "WOOD_PIECE_1", "WOOD_PIECE_2", "WOOD_PIECE_3" },
        emitter_circle = { minVel = 80, maxVel = 240, minAngleEmitter = 190, maxAngleEmitter = 350 },
        gravityY = 700, lifeTime = 1.4, minAngleVel = -9, maxAngleVel = 9,
        minScaleBegin = 1.0, maxScaleBegin = 1.4, minScaleEnd = 0.6, maxScaleEnd = 0.8,
    },
    STONE_CHIPS = {
        sprites = { "STONE_PIECE_1", "STONE_PIECE_2", "STONE_PIECE_3" },
        emitter_circle = { minVel = 60, maxVel = 180, minAngleEmitter = 200, maxAngleEmitter = 340 },
        gravityY = 900, lifeTime = 1.2, minAngleVel = -6, maxAngleVel = 6,
        minScaleBegin = 1.0, maxScaleBegin = 1.6, minScaleEnd = 0.8, maxScaleEnd = 1.0,
    },
    ICE_SHARDS = {
        sprites = { "ICE_PIECE_1", "ICE_PIECE_2", "ICE_PIECE_3" },
        emitter_circle = { minVel = 100, maxVel = 300, minAngleEmitter = 180, maxAngleEmitter = 360 },
        gravityY = 650, lifeTime = 1.0, minAngleVel = -12, maxAngleVel = 12,
        minScaleBegin = 0.8, maxScaleBegin = 1.3, minScaleEnd = 0.3, maxScaleEnd = 0.5,
    },
    TARGET_POOF = {
        sprites = { "PUFF_1", "PUFF_2", "PUFF_3" },
        animation = "lifeTime", animationLoop = 1,
        emitter_circle = { minVel = 20, maxVel = 70 },
        gravityY = -40, lifeTime = 0.8, minAngleVel = -1, maxAngleVel = 1,
        minScaleBegin = 0.6, maxScaleBegin = 0.9, minScaleEnd = 1.6, maxScaleEnd = 2.2,
    },
    LAUNCH_PUFF = {
        sprites = { "PUFF_1", "PUFF_2" },
        emitter_circle = { minVel = 10, maxVel = 40 },
        gravityY = -20, lifeTime = 0.5,
        minScaleBegin = 0.4, maxScaleBegin = 0.6, minScaleEnd = 1.0, maxScaleEnd = 1.3,
    },
    MENU_SPARKLE = {
        sprites = { "SPARK" },
        emitter_box = { minVelX = -10, maxVelX = 10, minVelY = -40, maxVelY = -15 },
        lifeTime = 2.5, minAngleVel = -2, maxAngleVel = 2,
        minScaleBegin = 0.5, maxScaleBegin = 1.0, minScaleEnd = 0.0, maxScaleEnd = 0.1,
    },
}
