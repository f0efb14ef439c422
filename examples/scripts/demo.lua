-- The scripted player: plays the levels through the same pointer the mouse
-- and touch drive, aiming at the targets that are left, and writes
-- screenshots with the engine's screen capture. The configuration's
-- deviceModel starts it: "demo <folder>" plays every level for about twenty
-- seconds each, "test <folder>" plays level 1 once; both quit at the end.

demoPlayer = { active = false }

local GRAVITY = 20

local PROFILES = {
    demo = { levels = { 1, 2, 3 }, secondsPerLevel = 20, shotAt = 3 },
    -- The picture the tests compare: the untouched level once its blocks
    -- have come to rest, before the first pull (the player waits a second).
    -- Not a fixed frame: frames take real time, so by frame 5 the world has
    -- moved a different amount on every run and build.
    test = { levels = { 1 }, secondsPerLevel = 20, shotStill = 0.8 },
    -- Every screen and the states of a level that show something of their
    -- own, in each language, for a person to look at ("tour <folder>").
    tour = { tour = true },
}

function startDemoFromConfiguration()
    local model = type(deviceModel) == "string" and deviceModel or ""
    local profileName, folder = string.match(model, "^(%a+)%s*(.*)$")
    local profile = profileName and PROFILES[profileName]
    if not profile then
        return
    end
    demoPlayer.active = true
    demoPlayer.profile = profile
    demoPlayer.profileName = profileName
    demoPlayer.folder = folder ~= "" and folder or "."
    demoPlayer.levelIndex = 0
    demoPlayer.results = {}
    print("sample: " .. profileName .. " run, screenshots in " .. demoPlayer.folder .. "\n")
    if profile.tour then
        -- The tour changes the language and finishes levels for its
        -- pictures: the player's files stay as they were.
        savePlayerFile = function() return true end
        demoPlayer.tourStep = 0
        demoPlayer.nextStop()
        return
    end
    demoPlayer.nextLevel()
end

-- A tour stop that finishes a level at once with a score and the shots
-- left; fresh, as if the level had no best yet.
local function finishedLevel(index, score, shotsLeft, cleared, fresh)
    return function()
        if fresh then
            highscores[LEVELS[index]] = nil
        end
        startLevel(index)
        scoreTable.blocks.score = score
        game.level.shotsLeft = shotsLeft
        finishLevel(cleared)
    end
end

-- The tour's stops: what each sets up, and how many frames it waits before
-- its screenshot (a level's blocks settle within a second). The pointer
-- rests on the first button of the title, to show how a button answers it.
local TOUR = {
    { "title", 20, function() showScreen("title") end },
    { "title-hover", 20, function() showScreen("title") end, true },
    { "title-quit", 20, function()
        showScreen("title")
        game.askingToQuit = true
    end },
    { "levels", 20, function() showScreen("levels") end },
    { "settings", 20, function() showScreen("settings") end },
    { "level1-aim", 60, function() startLevel(1) end },
    { "level3-aim", 60, function() startLevel(3) end },
    { "level3-flight", 20, function()
        startLevel(3)
        launch(4, -4)
        showSlingSign("HINT_NOT_READY")
    end },
    { "level2-pull", 60, function()
        startLevel(2)
        showSlingSign("HINT_PULL_FURTHER")
    end },
    { "level2-heavy-next", 20, function()
        startLevel(2)
        game.level.shotsLeft = 3
    end },
    { "level2-last-shot-gone", 20, function()
        startLevel(2)
        game.level.shotsLeft = 0
    end },
    { "paused", 20, function()
        startLevel(2)
        setPaused(true)
    end },
    { "new-best", 20, finishedLevel(1, 98765, 3, true, "fresh") },
    { "cleared", 20, finishedLevel(1, 5000, 1, true) },
    { "game-done", 20, function()
        -- The game is done once every level is cleared.
        for i = 1, #LEVELS - 1 do
            highscores[LEVELS[i]] = { score = 1, stars = 1, cleared = true }
        end
        finishedLevel(3, 98765, 1, true, "fresh")()
    end },
    { "lost", 20, finishedLevel(3, 0, 0, false) },
}

function demoPlayer.nextStop()
    demoPlayer.tourStep = demoPlayer.tourStep + 1
    local stop = TOUR[(demoPlayer.tourStep - 1) % #TOUR + 1]
    local language = LANGUAGES[math.floor((demoPlayer.tourStep - 1) / #TOUR) + 1]
    if not language then
        demoPlayer.finish()
        return
    end
    setLanguage(language)
    demoPlayer.stop = { name = language .. "-" .. stop[1], frames = stop[2], hover = stop[4] }
    stop[3]()
end

function demoPlayer.updateTour()
    local stop = demoPlayer.stop
    stop.frames = stop.frames - 1
    if stop.frames == 0 then
        local name = string.format("%s/%s.png", demoPlayer.folder, stop.name)
        captureScreen(name)
        print("sample: screenshot " .. name .. "\n")
    elseif stop.frames < 0 then
        demoPlayer.nextStop()
    end
end

function demoPlayer.nextLevel()
    demoPlayer.levelIndex = demoPlayer.levelIndex + 1
    local index = demoPlayer.profile.levels[demoPlayer.levelIndex]
    if not index then
        demoPlayer.finish()
        return
    end
    demoPlayer.time = 0
    demoPlayer.captured = {}
    demoPlayer.plan = nil
    demoPlayer.resultTime = nil
    if not startLevel(index) then
        table.insert(demoPlayer.results, string.format("%s failed to load", LEVELS[index]))
        demoPlayer.nextLevel()
    end
end

function demoPlayer.finish()
    demoPlayer.active = false
    local total = 0
    for _, line in ipairs(demoPlayer.results) do
        print("sample: " .. line .. "\n")
    end
    for _, name in ipairs(LEVELS) do
        local best = highscores[name]
        if type(best) == "table" then
            total = total + best.score
        end
    end
    print(string.format("sample: %s run done, total best score %d, screenshots in %s\n", demoPlayer.profileName,
                        total, demoPlayer.folder))
    requestExit()
end

function demoPlayer.capture(label)
    if demoPlayer.captured[label] then
        return
    end
    demoPlayer.captured[label] = true
    local name = string.format("%s/%s-%s.png", demoPlayer.folder, game.level and game.level.name or "menu", label)
    captureScreen(name)
    print("sample: screenshot " .. name .. "\n")
end

-- The pull that sends a ball from the sling through (x, y) at the launch
-- angle, from the flight of a thrown body under the world's gravity. The
-- start point depends on the pull, so two rounds settle it.
local function aimAt(x, y, angle)
    local rx, ry = slingRest()
    local sx, sy = rx, ry
    local c, s = math.cos(angle), math.sin(angle)
    local speed, time = 0, 0
    for _ = 1, 3 do
        -- The world steps 30 times a second, velocity first: a body falls
        -- a third of a unit per second of flight below the exact curve.
        local dx, dy = x - sx, y - sy - time / 3
        local rise = dy + math.tan(angle) * dx
        if dx <= 0 or rise <= 0 then
            return nil
        end
        speed = math.sqrt(GRAVITY * dx * dx / (2 * c * c * rise))
        sx, sy = rx - c * speed / LAUNCH_FACTOR, ry + s * speed / LAUNCH_FACTOR
        time = (x - sx) / (c * speed)
    end
    local pull = math.min(MAX_PULL, speed / LAUNCH_FACTOR)
    return { x = rx - c * pull, y = ry + s * pull, time = time }
end

-- The nearest target still standing, else the middle of the level.
local function pickTarget()
    local bestName, bestX = nil, 1e9
    for name, body in pairs(objects.world) do
        if type(body) == "table" and body.isTarget and body.x < bestX then
            bestName, bestX = name, body.x
        end
    end
    if bestName then
        return objects.world[bestName].x, objects.world[bestName].y
    end
    return 30, -2
end

-- One shot: press on the pouch, drag to the aim point, let go; for the
-- splitter, click when it is most of the way there.
local function planShot()
    local level = game.level
    local tx, ty = pickTarget()
    -- Flat shots: they hit the lower parts of the buildings, which brings
    -- down what stands on them.
    local angle = 0.25
    local aim = aimAt(tx, ty - 0.4, angle) or { x = -1, y = -1, time = 1 }
    local rx, ry = slingRest()
    local startX, startY = worldToScreen(rx, ry)
    local endX, endY = worldToScreen(aim.x, aim.y)
    local split = blockTable.projectiles[currentShotKind()].special == "split"
    return { t = 0, startX = startX, startY = startY, endX = endX, endY = endY,
             splitAt = split and 0.6 + aim.time * 0.7 or nil }
end

-- Writes the pointer for this frame.
function demoPlayer.drive(p)
    p.down = false
    if demoPlayer.stop then
        p.x, p.y = -100, -100
        if demoPlayer.stop.hover then
            p.x, p.y = screenWidth / 2, screenHeight * 0.42 + 20
        end
        return
    end
    local level = game.level
    local plan = demoPlayer.plan
    if not (level and plan) then
        return
    end
    local t = plan.t
    if level.state == "aim" then
        if t < 0.1 then
            p.x, p.y, p.down = plan.startX, plan.startY, t > 0.05
        elseif t < 0.6 then
            local u = (t - 0.1) / 0.5
            p.x = plan.startX + (plan.endX - plan.startX) * u
            p.y = plan.startY + (plan.endY - plan.startY) * u
            p.down = true
        elseif t < 0.8 then
            p.x, p.y, p.down = plan.endX, plan.endY, true
        end
    elseif level.state == "flying" and plan.splitAt then
        local since = t - 0.8
        p.down = since > plan.splitAt and since < plan.splitAt + 0.05
    end
end

function demoPlayer.update(dt)
    if demoPlayer.stop then
        demoPlayer.updateTour()
        return
    end
    local profile = demoPlayer.profile
    local level = game.level
    demoPlayer.time = demoPlayer.time + dt
    if not level then
        return
    end
    if profile.shotStill and level.state == "aim" and level.time >= profile.shotStill then
        demoPlayer.capture("still")
    end
    if profile.shotAt and demoPlayer.time >= profile.shotAt then
        demoPlayer.capture("start")
    end
    if level.state == "aim" and level.time > 1.0 then
        -- A pull too short to launch is tried again.
        if not demoPlayer.plan or demoPlayer.plan.done or demoPlayer.plan.t > 1.5 then
            demoPlayer.plan = planShot()
        end
    elseif level.state == "flying" and demoPlayer.plan then
        demoPlayer.plan.done = true
    end
    if demoPlayer.plan then
        demoPlayer.plan.t = demoPlayer.plan.t + dt
    end
    if level.state ~= "result" and demoPlayer.time > profile.secondsPerLevel then
        finishLevel(level.targetsLeft == 0)
    end
    if level.state == "result" then
        demoPlayer.resultTime = (demoPlayer.resultTime or 0) + dt
        if demoPlayer.resultTime > 0.5 then
            demoPlayer.capture("result")
        end
        if demoPlayer.resultTime > 1.5 then
            table.insert(demoPlayer.results, string.format("%s score %d, %d stars, %d blocks broken", level.name,
                                                           level.score, level.stars, level.blocksBroken))
            demoPlayer.nextLevel()
        end
    end
end
