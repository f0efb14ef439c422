-- The screens of the sample game: title, level choice, settings, the level
-- in play with its head-up display, and the result. Widgets are drawn and
-- answered in one pass: a button reports a click in the frame the pointer is
-- released over it, when the press began over it too.

ui = { pressX = -1, pressY = -1 }

TEXTS = "TEXTS_BASIC"
-- Not a registered text set: its "ids" are drawn as they are.
RAW = "RAW"

-- Every text goes into a box: it takes the first of the box's fonts in which
-- it fits on one line, else it is wrapped at its spaces in the last one.
-- German runs a third longer than English, so no box may count on one font.
TITLE_FONTS = { "FONT_BIG", "FONT_MEDIUM", "FONT_BASIC" }
TEXT_FONTS = { "FONT_BASIC", "FONT_SMALL" }
-- Room between a button's border and its text.
BUTTON_PADDING = 10

function showScreen(name)
    game.screen = name
    game.screenTime = 0
    game.askingToQuit = false
    if name == "title" or name == "levels" or name == "settings" then
        if game.level then
            leaveLevel()
        end
        setTheme("MEADOW")
        placeCamera()
    end
end

function updateScreen(dt)
    game.screenTime = (game.screenTime or 0) + dt
    local p = game.pointer
    if p.pressed then
        ui.pressX, ui.pressY = p.x, p.y
    end
    if game.screen == "play" then
        updatePlay(dt)
    elseif keyPressed.ESCAPE then
        -- On the title Escape asks before quitting; again, it takes the question back.
        if game.screen == "title" then
            game.askingToQuit = not game.askingToQuit
        else
            showScreen("title")
        end
    end
end

function drawScreen()
    local draw = SCREENS[game.screen]
    if draw then
        draw()
    end
end

---------------------------------------------------------------- widgets

local function inside(x, y, bx, by, w, h)
    return x >= bx and x < bx + w and y >= by and y < by + h
end

-- The lines of a text in a box of the given width and height, and the font
-- they take.
function ui.layout(text, w, h, fonts)
    for _, font in ipairs(fonts) do
        res.useFont(font)
        if res.getStringWidth(text) <= w and res.getFontHeight() <= h then
            return { text }, font
        end
    end
    local lines, line = {}, nil
    for word in string.gmatch(text, "%S+") do
        local longer = line and line .. " " .. word or word
        if line and res.getStringWidth(longer) > w then
            table.insert(lines, line)
            line = word
        else
            line = longer
        end
    end
    table.insert(lines, line or "")
    return lines, fonts[#fonts]
end

-- Draws a text (the text of an id of the language file, or with textId nil
-- the text itself) in the box (x, y, w, h), aligned in it ("LEFT",
-- "HCENTER" or "RIGHT"; "TOP" or "VCENTER"). While ui.drawn is a table each
-- line is listed there with its font, its box and the ids it shows
-- (textId, several apart by spaces), for the tests to measure.
function ui.fit(textId, text, x, y, w, h, fonts, horizontal, vertical)
    local lines, font = ui.layout(text, w, h, fonts)
    local height = res.getFontHeight()
    local top = y
    if vertical == "VCENTER" then
        top = y + math.floor((h - #lines * height) / 2)
    end
    for i, line in ipairs(lines) do
        local width = res.getStringWidth(line)
        local left = x
        if horizontal == "HCENTER" then
            left = x + math.floor((w - width) / 2)
        elseif horizontal == "RIGHT" then
            left = x + w - width
        end
        local lineTop = top + (i - 1) * height
        res.drawString(RAW, line, left, lineTop, "TOP", "LEFT")
        if ui.drawn then
            table.insert(ui.drawn, { id = textId or line, text = line, font = font, x = left, y = lineTop,
                                     box = { x = x, y = y, w = w, h = h } })
        end
    end
    res.useFont("FONT_BASIC")
end

-- The fonts from the first in which every one of the texts fits the width,
-- so that texts side by side take one size.
function ui.sharedFonts(texts, w, fonts)
    for i, font in ipairs(fonts) do
        res.useFont(font)
        local all = true
        for _, text in ipairs(texts) do
            all = all and res.getStringWidth(text) <= w
        end
        if all then
            return { unpack(fonts, i) }
        end
    end
    return { fonts[#fonts] }
end

function ui.fitText(textId, x, y, w, h, fonts, horizontal, vertical)
    ui.fit(textId, ui.textOf(textId), x, y, w, h, fonts, horizontal, vertical)
end

-- A button with a text id of the language file, or with textSet RAW the
-- text itself.
function ui.button(textSet, textId, x, y, w, h, sprite, fonts)
    local p = game.pointer
    local over = inside(p.x, p.y, x, y, w, h)
    local pressedHere = inside(ui.pressX, ui.pressY, x, y, w, h)
    local picture = sprite or "BUTTON"
    if picture == "BUTTON" and over and p.down and pressedHere then
        picture = "BUTTON_DOWN"
    end
    res.drawSprite(picture, x, y, "TOP", "LEFT", w, h)
    if textId then
        local text = textSet == RAW and textId or ui.textOf(textId)
        ui.fit(textSet == RAW and nil or textId, text, x + BUTTON_PADDING, y + BUTTON_PADDING / 2,
               w - 2 * BUTTON_PADDING, h - BUTTON_PADDING, fonts or TEXT_FONTS, "HCENTER", "VCENTER")
    end
    local clicked = over and pressedHere and p.released
    if clicked then
        playSound("click", 0.7)
    end
    return clicked
end

function ui.textOf(textId)
    return res.getString(TEXTS, textId)
end

function ui.stars(count, x, y, size)
    local sprite = size == "big" and "STAR_BIG" or "STAR"
    local step = size == "big" and 72 or 34
    for i = 1, 3 do
        res.drawSprite(sprite .. (i <= count and "_ON" or "_OFF"), x + (i - 2) * step, y)
    end
end

-- A question in a panel over the screen with a row of answers (text ids):
-- the number of the answer clicked, if one was.
function ui.choice(textId, answers)
    local w, h = math.min(480, screenWidth - 16), 176
    local x, y = math.floor((screenWidth - w) / 2), math.floor((screenHeight - h) / 2)
    res.drawSprite("PANEL", x, y, "TOP", "LEFT", w, h)
    ui.fitText(textId, x + 24, y + 24, w - 48, 48, TITLE_FONTS, "HCENTER", "TOP")
    local labels = {}
    for i, id in ipairs(answers) do
        labels[i] = ui.textOf(id)
    end
    -- At least 32 pixels between the buttons and to the panel's sides, clear of its frame.
    local bw, bh = math.min(190, math.floor((w - (#answers + 1) * 32) / #answers)), 48
    local fonts = ui.sharedFonts(labels, bw - 2 * BUTTON_PADDING, TEXT_FONTS)
    local gap = (w - #answers * bw) / (#answers + 1)
    local clicked
    for i, id in ipairs(answers) do
        if ui.button(TEXTS, id, x + gap + (i - 1) * (bw + gap), y + h - 24 - bh, bw, bh, nil, fonts) then
            clicked = i
        end
    end
    return clicked
end

-- Where the centre column's buttons go.
local function column(row)
    local w = 260
    return (screenWidth - w) / 2, screenHeight * 0.42 + row * 62, w, 48
end

---------------------------------------------------------------- scene

local function drawSling(sprite)
    local sling = game.level and game.level.sling or { x = 6, y = 0 }
    useWorldState()
    res.drawSprite(sprite, sling.x * WORLD_TO_PIXELS, sling.y * WORLD_TO_PIXELS)
end

local function drawBand(tip, px, py)
    local sling = game.level.sling
    local x1, y1 = worldToScreen(sling.x + tip.x, sling.y + tip.y)
    local x2, y2 = worldToScreen(px, py)
    useScreenState()
    drawLine2D(x1, y1, x2, y2, math.max(2, 4 * game.worldScale), 70, 40, 20, 255)
end

-- Where the pouch is: pulled back while aiming, else at rest between the
-- fork's tips, empty once the shot has left.
local function pouchPosition(level)
    local rx, ry = slingRest()
    if level.state == "aim" and level.pull then
        return rx - level.pull.x, ry - level.pull.y
    end
    return rx, ry
end

-- The loaded projectile in the pouch, and the aiming dots while pulling.
local function drawLoadedShot(level, px, py)
    local kind = level.state == "aim" and currentShotKind()
    if not kind then
        return
    end
    useWorldState()
    res.drawSprite(blockTable.projectiles[kind].sprite, px * WORLD_TO_PIXELS, py * WORLD_TO_PIXELS)
    if level.pull then
        drawSlingScopeNative(level.pull.x * LAUNCH_FACTOR, level.pull.y * LAUNCH_FACTOR, 0)
    end
end

-- The bands are always there: the back one behind the shot and the fork,
-- the front one over both, as it is tied to the front of the fork. Drawn
-- under the front of the fork, the short bands of a resting pouch were
-- hidden, and after a launch there were none.
local function drawPlayScene()
    local level = game.level
    local px, py = pouchPosition(level)
    drawBackgroundNative()
    drawSling("SLING_BACK")
    drawGameNative()
    drawBand(SLING_TIPS.back, px, py)
    drawLoadedShot(level, px, py)
    drawSling("SLING_FRONT")
    drawBand(SLING_TIPS.front, px, py)
    drawForegroundNative()
    useScreenState()
end

local function drawMenuScene()
    drawBackgroundNative()
    useWorldState()
    res.drawCompoSprite("SLING_WHOLE", 6 * WORLD_TO_PIXELS, 0)
    drawForegroundNative()
    useScreenState()
    -- A few sparks rise over the menus.
    if math.floor(game.time * 4) ~= math.floor((game.time - 0.016) * 4) then
        particles.addParticles("MENU_SPARKLE", 1, screenWidth / 2, screenHeight * 0.8, screenWidth * 0.8, 20, 0,
                               false, true)
    end
end

---------------------------------------------------------------- screens

-- A screen's title across the top.
local function drawTitleText(textId, y)
    ui.fitText(textId, 16, y, screenWidth - 32, 40, TITLE_FONTS, "HCENTER", "TOP")
end

local function drawTitle()
    drawMenuScene()
    drawTitleText("TITLE", screenHeight * 0.04)
    res.drawCompoSprite("LOGO", screenWidth / 2, screenHeight * 0.37)
    if game.askingToQuit then
        local choice = ui.choice("QUIT_QUESTION", { "MENU_QUIT", "QUIT_STAY" })
        if choice == 1 then
            requestExit()
        elseif choice == 2 then
            game.askingToQuit = false
        end
        return
    end
    if ui.button(TEXTS, "MENU_PLAY", column(0)) then
        showScreen("levels")
    end
    if ui.button(TEXTS, "MENU_SETTINGS", column(1)) then
        showScreen("settings")
    end
    if ui.button(TEXTS, "MENU_QUIT", column(2)) then
        requestExit()
    end
end

-- The distance between the level buttons' centres: room for the widest
-- name in the basic font, within the screen.
local function levelPitch(size)
    res.useFont("FONT_BASIC")
    local widest = 0
    for i = 1, #LEVELS do
        widest = math.max(widest, res.getStringWidth(ui.textOf("LEVEL_NAME_" .. i)))
    end
    return math.min(math.max(size + 60, widest + 16), (screenWidth - 16) / #LEVELS)
end

local function drawLevels()
    drawMenuScene()
    drawTitleText("LEVELS_TITLE", screenHeight * 0.08)
    local size = 96
    local pitch = levelPitch(size)
    local left = (screenWidth - ((#LEVELS - 1) * pitch + size)) / 2
    for i, name in ipairs(LEVELS) do
        local x, y = left + (i - 1) * pitch, screenHeight * 0.3
        local clicked = ui.button(RAW, tostring(i), x, y, size, size, "BUTTON_LEVEL", { "FONT_BIG" })
        local best = highscores[name]
        ui.stars(type(best) == "table" and best.stars or 0, x + size / 2, y + size + 24)
        local boxX = x + size / 2 - (pitch - 8) / 2
        ui.fitText("LEVEL_NAME_" .. i, boxX, y + size + 48, pitch - 8, 24, TEXT_FONTS, "HCENTER", "TOP")
        if type(best) == "table" and best.score > 0 then
            ui.fit(nil, string.format("%d", best.score), boxX, y + size + 76, pitch - 8, 24, TEXT_FONTS, "HCENTER",
                   "TOP")
        end
        if clicked then
            startLevel(i)
            return
        end
    end
    if game.loadError then
        ui.fitText("LEVEL_FAILED_TO_LOAD", 16, screenHeight * 0.74, screenWidth - 32, 48, TEXT_FONTS, "HCENTER",
                   "TOP")
    end
    local x, _, w, h = column(0)
    if ui.button(TEXTS, "MENU_BACK", x, screenHeight - 80, w, h) then
        showScreen("title")
    end
end

local function drawSettings()
    drawMenuScene()
    drawTitleText("SETTINGS_TITLE", screenHeight * 0.08)
    local x, y, w, h = column(-2)
    ui.fitText("SETTINGS_VOLUME", x, y - 28, w, 24, TEXT_FONTS, "HCENTER", "TOP")
    if ui.button(RAW, "-", x, y, 56, h, "BUTTON_SMALL") then
        stepVolume(-1)
    end
    -- The player's steps, not the master volume's scale.
    ui.fit(nil, string.format("%d%%", stepOfVolume(settings.volume) * 100 / VOLUME_STEPS), x + 56, y, w - 112, h,
           TEXT_FONTS, "HCENTER", "VCENTER")
    if ui.button(RAW, "+", x + w - 56, y, 56, h, "BUTTON_SMALL") then
        stepVolume(1)
    end
    x, y, w, h = column(-1)
    local audioText = settings.audioEnabled and "SETTINGS_AUDIO_ON" or "SETTINGS_AUDIO_OFF"
    if ui.button(TEXTS, audioText, x, y + 20, w, h) then
        setAudioEnabled(not settings.audioEnabled)
    end
    res.drawSprite(settings.audioEnabled and "ICON_SOUND_ON" or "ICON_SOUND_OFF", x - 30, y + 20 + h / 2)
    x, y, w, h = column(0)
    if ui.button(TEXTS, "SETTINGS_LANGUAGE", x - 40, y + 40, w + 80, h) then
        setLanguage(nextLanguage())
        saveSettings()
    end
    x, y, w, h = column(2)
    if ui.button(TEXTS, "MENU_BACK", x, y, w, h) then
        showScreen("title")
    end
end

-- What a click in flight does, by the projectile's special action.
SPECIAL_TEXTS = { split = "SHOT_ACTION_SPLIT", none = "SHOT_ACTION_NONE" }

-- Top left: the score, and while aiming the shot in the pouch and what a
-- click in flight will do with it. Top right: the shots still to come.
local function drawHud(level)
    local half = screenWidth / 2 - 16
    ui.fit("HUD_SCORE", ui.textOf("HUD_SCORE") .. " " .. string.format("%d", math.floor(scoreTable.blocks.score)),
           16, 12, half, 24, TEXT_FONTS, "LEFT", "TOP")
    -- Below the row of shots there is room across most of the screen.
    local kind = level.state == "aim" and currentShotKind()
    if kind then
        local def = blockTable.projectiles[kind]
        local wide = screenWidth * 0.6
        ui.fit("HUD_NEXT " .. def.text, ui.textOf("HUD_NEXT") .. " " .. ui.textOf(def.text), 16, 40, wide, 24,
               TEXT_FONTS, "LEFT", "TOP")
        ui.fitText(SPECIAL_TEXTS[def.special] or "SHOT_ACTION_NONE", 16, 66, wide, 32, { "FONT_SMALL" }, "LEFT",
                   "TOP")
    end
    -- The shots still to come, next one first.
    local x = screenWidth - 24
    for i = #level.shots, #level.shots - level.shotsLeft + 1, -1 do
        res.drawSprite(blockTable.projectiles[level.shots[i]].sprite, x, 24)
        x = x - 28
    end
    ui.fitText("HUD_SHOTS", screenWidth / 2, 12, x + 4 - screenWidth / 2, 24, TEXT_FONTS, "RIGHT", "VCENTER")
    if level.index == 1 and level.shotsLeft == #level.shots and level.state == "aim" then
        ui.fitText("HINT_AIM", 16, 104, screenWidth - 32, 48, TEXT_FONTS, "HCENTER", "TOP")
    elseif level.state == "flying" and level.special == "split" then
        ui.fitText("HINT_SPECIAL", 16, 104, screenWidth - 32, 48, TEXT_FONTS, "HCENTER", "TOP")
    end
    -- A sign over the sling: a press on it while a shot is still under way,
    -- or a pull too short to fire.
    if level.slingSign and level.time - level.slingSignTime < SLING_SIGN_SHOWN then
        local sx, sy = worldToScreen(slingRest())
        local left = math.max(8, sx - 60)
        ui.fitText(level.slingSign, left, sy - 90, math.min(360, screenWidth - 8 - left), 48, TEXT_FONTS, "LEFT",
                   "TOP")
    end
    if demoPlayer and demoPlayer.active then
        ui.fitText("DEMO", 16, screenHeight - 36, half, 24, TEXT_FONTS, "LEFT", "TOP")
    end
end

-- The goal before the first shot, and the targets still standing.
local function drawGoal(level)
    if level.state == "aim" and level.shotsLeft == #level.shots then
        ui.fitText("GOAL", 16, 156, screenWidth - 32, 48, TEXT_FONTS, "HCENTER", "TOP")
    end
    if level.state ~= "result" then
        ui.fit("HUD_TARGETS", ui.textOf("HUD_TARGETS") .. " " .. string.format("%d", level.targetsLeft),
               screenWidth / 2, screenHeight - 36, screenWidth / 2 - 16, 24, TEXT_FONTS, "RIGHT", "TOP")
    end
end

local function drawPlay()
    local level = game.level
    drawPlayScene()
    drawHud(level)
    drawGoal(level)
    if level.paused then
        local choice = ui.choice("PAUSE_TITLE", { "PAUSE_RESUME", "PAUSE_MENU" })
        if choice == 1 then
            setPaused(false)
        elseif choice == 2 then
            showScreen("levels")
        end
    end
end

-- The panel's frame is drawn stretched with the panel: a share of its size.
local PANEL_FRAME = 3 / 64

local function drawResult()
    local level = game.level
    if not level then
        showScreen("levels")
        return
    end
    drawPlayScene()
    local w, h = 480, 360
    local x, y = math.floor((screenWidth - w) / 2), math.floor((screenHeight - h) / 2)
    res.drawSprite("PANEL", x, y, "TOP", "LEFT", w, h)
    local inset = math.ceil(w * PANEL_FRAME) + 8
    local innerW = w - 2 * inset
    ui.fitText(level.cleared and "RESULT_CLEARED" or "RESULT_FAILED", x + inset, y + 24, innerW, 40, TITLE_FONTS,
               "HCENTER", "TOP")
    ui.stars(level.stars, screenWidth / 2, y + 110, "big")
    -- The lines under the stars, each an id and its text: a cleared level
    -- adds a bonus for each shot it left over, a new best says so instead
    -- of the best, and the last level cleared ends the game.
    local lines = {}
    if level.cleared and level.shotsLeft > 0 then
        table.insert(lines, { "RESULT_BONUS", string.format("%s %d x %d = %d", ui.textOf("RESULT_BONUS"),
                                                            level.shotsLeft, SHOT_BONUS, level.bonus) })
    end
    table.insert(lines, { "RESULT_SCORE", ui.textOf("RESULT_SCORE") .. " " .. string.format("%d", level.score) })
    local best = highscores[level.name]
    if level.newBest then
        table.insert(lines, { "RESULT_NEW_BEST", ui.textOf("RESULT_NEW_BEST") })
    else
        table.insert(lines, { "RESULT_BEST", ui.textOf("RESULT_BEST") .. " " ..
                                             string.format("%d", type(best) == "table" and best.score or 0) })
    end
    if level.cleared and level.index == #LEVELS then
        table.insert(lines, { "RESULT_GAME_DONE", ui.textOf("RESULT_GAME_DONE") })
    end
    for i, line in ipairs(lines) do
        ui.fit(line[1], line[2], x + inset, y + 128 + 30 * i, innerW, 24, TEXT_FONTS, "HCENTER", "TOP")
    end
    -- The buttons with equal gaps between them and to the frame's inside.
    local buttons = { { "RESULT_RETRY", level.index } }
    if level.cleared and level.index < #LEVELS then
        table.insert(buttons, { "RESULT_NEXT", level.index + 1 })
    end
    table.insert(buttons, { "RESULT_MENU" })
    local bw, bh = 128, 48
    local labels = {}
    for _, button in ipairs(buttons) do
        table.insert(labels, ui.textOf(button[1]))
    end
    local fonts = ui.sharedFonts(labels, bw - 2 * BUTTON_PADDING, TEXT_FONTS)
    local frameX, frameY = w * PANEL_FRAME, h * PANEL_FRAME
    local gap = (w - 2 * frameX - #buttons * bw) / (#buttons + 1)
    local bx = x + frameX + gap
    local by = y + h - frameY - 14 - bh
    for _, button in ipairs(buttons) do
        if ui.button(TEXTS, button[1], bx, by, bw, bh, nil, fonts) then
            if button[2] then
                startLevel(button[2])
            else
                showScreen("levels")
            end
            return
        end
        bx = bx + bw + gap
    end
end

SCREENS = {
    title = drawTitle,
    levels = drawLevels,
    settings = drawSettings,
    play = drawPlay,
    result = drawResult,
}
