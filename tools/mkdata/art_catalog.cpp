/*
 * Builds, in a fixed order, every bitmap row of the archive and the list of palette designs. A
 * Catalog collects the rows and carries the palette name, robot index and name suffix that Add
 * stamps onto each row, so each Add* function sets that context before adding its group, and
 * AddQuest resets it afterwards. The Add* helpers fill the catalog one area at a time, and
 * AddSkinScreens adds the pop-ups that each skin repeats under its own names. ArtCatalog runs the
 * helpers once into a function-local static and returns that same vector on every later call.
 */
#include "art_catalog.h"

#include "robots.h"
#include "shell/screen_places.h"

namespace mkdata {

namespace {

using Lines = std::vector<std::string>;
using Panels = std::vector<ArtPanel>;

// Copies the place's box unchanged into a panel; the label defaults to empty and the look to
// Standard.
ArtPanel At(const ScreenPlace& p, const std::string& label = "", ArtPanelLook look = ArtPanelLook::Standard) {
    return ArtPanel{p.x, p.y, p.width, p.height, label, look};
}

// Fills only the drawing fields; palette, robot and the name suffix are left for Catalog::Add, so
// a row takes whatever context is current when it is added, not when it is built.
ArtBitmap Row(const std::string& name, int16_t w, int16_t h, ArtStyle style, ArtShape shape,
              const std::string& label = "") {
    ArtBitmap b;
    b.name = name;
    b.width = w;
    b.height = h;
    b.style = style;
    b.shape = shape;
    b.label = label;
    return b;
}

// The accumulator behind ArtCatalog: `all` is in archive order, and palette, robot and suffix are
// context that the Add* functions change between groups.
struct Catalog {
    std::vector<ArtBitmap> all;
    std::string palette = "main";
    int16_t robot = 0;
    std::string suffix;  // the robot digit of the quest families

    // Every row passes through here, so the suffix lands on every name: with suffix "1", "cabin"
    // becomes "cabin1" and the gauge "qpt05" becomes "qpt051".
    void Add(ArtBitmap b) {
        b.name += suffix;
        b.palette = palette;
        b.robot = robot;
        all.push_back(std::move(b));
    }
    void Screen(const std::string& name, int16_t w, int16_t h, const std::string& title, Lines lines,
                Panels panels) {
        ArtBitmap b = Row(name, w, h, ArtStyle::Screen, ArtShape::Full, title);
        b.lines = std::move(lines);
        b.panels = std::move(panels);
        Add(std::move(b));
    }
    // Released and pressed pictures, and the mask when the button is transparent.
    void Button(const std::string& normal, const std::string& pressed, const std::string& mask, int16_t w,
                int16_t h, const std::string& label, ArtShape shape = ArtShape::Rounded) {
        // Only a mask gives a button an outline, so a button without one is drawn over its whole
        // box.
        if (mask.empty()) shape = ArtShape::Full;
        Add(Row(normal, w, h, ArtStyle::Face, shape, label));
        Add(Row(pressed, w, h, ArtStyle::Pressed, shape, label));
        // The mask row follows its two pictures and takes the same shape, so its outline matches
        // theirs.
        if (!mask.empty()) Mask(mask, w, h, shape);
    }
    // The two pictures of one side of a choice: chosen lit, as a pressed button looks, and not
    // chosen plain, so that the side the player clicked is the one that looks chosen.
    void ChoicePictures(const std::string& chosen, const std::string& notChosen, int16_t w, int16_t h,
                        const std::string& label) {
        Add(Row(chosen, w, h, ArtStyle::Pressed, ArtShape::Full, label));
        Add(Row(notChosen, w, h, ArtStyle::Face, ArtShape::Full, label));
    }
    // A transparent button whose mask it shares with others of its row.
    void SharedMaskButton(const std::string& base, int16_t w, int16_t h, const std::string& label) {
        // Adds only the two pictures, named base+"1" and base+"2"; the caller adds the shared mask
        // once after the row, as "massbtn" follows the six workshop commands.
        Add(Row(base + "1", w, h, ArtStyle::Face, ArtShape::Rounded, label));
        Add(Row(base + "2", w, h, ArtStyle::Pressed, ArtShape::Rounded, label));
    }
    void Mask(const std::string& name, int16_t w, int16_t h, ArtShape shape) {
        Add(Row(name, w, h, ArtStyle::Mask, shape));
    }
    // `level` carries the style's parameter: the gauge level, the lamp phase, the lit tool, the
    // chosen zone, the stage or the part type.
    void Special(const std::string& name, int16_t w, int16_t h, ArtStyle style, int16_t level,
                 const std::string& label = "", ArtShape shape = ArtShape::Full) {
        ArtBitmap b = Row(name, w, h, style, shape, label);
        b.level = level;
        Add(std::move(b));
    }
};

// Only the quest skin passes detail as true; it adds the low and high detail buttons and the
// caption between them after OK.
Panels SoundPanels(bool detail) {
    using namespace options_places;
    Panels panels = {At(MUSIC_CAPTION, "Music", ArtPanelLook::Caption),
                     At(MUSIC_TRACK, "", ArtPanelLook::Track),
                     At(EFFECT_CAPTION, "Effects", ArtPanelLook::Caption),
                     At(EFFECT_TRACK, "", ArtPanelLook::Track), At(OK)};
    if (detail) {
        panels.push_back(At(LOW_DETAIL));
        panels.push_back(At(DETAIL_CAPTION, "Detail", ArtPanelLook::Caption));
        panels.push_back(At(HIGH_DETAIL));
    }
    return panels;
}
// The load window keeps a plain ground where it writes the chosen title (CHOSEN_TITLE).
const Panels LOAD_PANELS = {At(slot_places::OK), At(slot_places::CANCEL), At(slot_places::LIST)};
// Differs from the load set by the extra SAVE_TITLE place, where a title can be typed.
const Panels SAVE_PANELS = {At(slot_places::OK), At(slot_places::CANCEL), At(slot_places::SAVE_TITLE),
                            At(slot_places::LIST)};
const Panels QUIT_PANELS = {At(quit_places::YES), At(quit_places::NO)};
// Both help sets: the Save window opens over the workshop and over the quest.
const char* const DELETE_A_SAVE = "In Save, click a saved game and press Delete to delete it.";
// One text line per entry; the screen shows them in this order.
const Lines SLOTS_FULL = {"All nine slots are in use.", "Click a saved game; then",
                          "OK saves over it, or the", "Delete key deletes it."};

// The pop-ups of one skin: options, load, save, overwrite, delete, slots full, quit.
struct SkinNames {
    // A null load, save or full skips that screen; overwrite and erase are read only when save is
    // set. The button names are always used.
    const char *sound, *thumb1, *thumb2, *ok1, *ok2, *load, *cancel1, *cancel2, *save, *overwrite, *erase,
        *yes1, *yes2, *no1, *no2, *full, *quit;
};

// The row order is sound screen, thumb, OK, load, Cancel, the save group, Yes, No, slots full,
// quit. Every button is added here with an empty mask, so each is drawn Full.
void AddSkinScreens(Catalog& c, const SkinNames& n, bool detail) {
    // The thumb and OK buttons follow the sound screen that uses them.
    c.Screen(n.sound, 208, 251, "Sound", {}, SoundPanels(detail));
    c.Button(n.thumb1, n.thumb2, "", 11, 35, "");
    c.Button(n.ok1, n.ok2, "", 74, 25, "OK");
    // The main menu's skin has a load window but no save window.
    if (n.load) c.Screen(n.load, 377, 392, "Load a game", {}, LOAD_PANELS);
    c.Button(n.cancel1, n.cancel2, "", 74, 25, "Cancel");
    // The replace and delete confirmations exist only together with a save window.
    if (n.save) {
        c.Screen(n.save, 377, 392, "Save the game", {}, SAVE_PANELS);
        using namespace confirm_places;
        c.Screen(n.overwrite, 192, 166, "Replace", {"Replace this saved game?"},
                 {At(OVERWRITE_TITLE), At(OVERWRITE_YES), At(OVERWRITE_NO)});
        c.Screen(n.erase, 191, 177, "Delete", {"Delete this saved game?"},
                 {At(DELETE_TITLE), At(DELETE_YES), At(DELETE_NO)});
    }
    c.Button(n.yes1, n.yes2, "", 48, 25, "Yes");
    c.Button(n.no1, n.no2, "", 48, 25, "No");
    // The slots-full message has a single OK place.
    if (n.full) c.Screen(n.full, 218, 166, "Slots full", SLOTS_FULL, {At(confirm_places::SLOTS_FULL_OK)});
    c.Screen(n.quit, 200, 150, "Quit", {"Quit the game?"}, QUIT_PANELS);
}

void AddMainMenu(Catalog& c) {
    c.palette = "main";
    using namespace main_menu_places;
    // The ground is set through all.back() right after Screen, because Screen takes no backdrop;
    // the button rows added next do not touch it.
    c.Screen("MainBk", 640, 480, "ZANDREL", {}, {At(NEW_GAME), At(LOAD), At(OPTIONS), At(QUIT)});
    c.all.back().backdrop = ArtBackdrop::MainMenu;
    c.Button("newgm1", "newgm2", "newgmmsk", 336, 74, "New Game");
    c.Button("load1", "load2", "loadm", 189, 56, "Load");
    c.Button("options1", "options2", "optionsm", 280, 50, "Options");
    c.Button("Quit1", "Quit2", "Quitm", 176, 46, "Quit");
    SkinNames n{"mnsndbk",  "mnsndrc1", "mnsndrc2", "mnsndok1", "mnsndok2", "loadbk",
                "slcnc1",   "slcnc2",   nullptr,    nullptr,    nullptr,    "QuitYes1",
                "QuitYes2", "QuitNo1",  "QuitNo2",  nullptr,    "WndQuit"};
    AddSkinScreens(c, n, false);
}

void AddMovieAndChoices(Catalog& c) {
    // The palette changes between groups, and each row keeps the one current when it was added:
    // the intro uses "mac", the level choice "bmv" and the robot choice "gbb".
    c.palette = "mac";
    c.Screen("IntroWnd", 640, 480, "ZANDREL", {}, {At(intro_places::MOVIE)});
    c.all.back().backdrop = ArtBackdrop::Intro;
    c.palette = "bmv";
    c.Screen("bmvwnd", 347, 394, "Choose the level", {},
             {At(level_choice_places::PICTURE), At(level_choice_places::START)});
    // The level pictures lie at PICTURE: their zones in the picture's own pixels.
    Panels levelZones;
    // The zone labels, in the same order as ZONES.
    const char* levelNames[] = {"Bad", "Mean", "Vicious"};
    for (int i = 0; i < 3; ++i) {
        // Zones are given in screen coordinates and are moved into the picture's own: for
        // instance, a zone at screen x 50 with PICTURE.x 36 is stored at x 14.
        ScreenPlace z = level_choice_places::ZONES[i];
        z.x = static_cast<int16_t>(z.x - level_choice_places::PICTURE.x);
        z.y = static_cast<int16_t>(z.y - level_choice_places::PICTURE.y);
        levelZones.push_back(At(z, levelNames[i]));
    }
    const char* levels[] = {"bad", "mean", "vic"};
    // Three pictures that differ only in `level`, the zone drawn as chosen; each gets its own copy
    // of the same zones.
    for (int16_t i = 0; i < 3; ++i) {
        c.Special(levels[i], 275, 260, ArtStyle::Choice, i);
        c.all.back().panels = levelZones;
    }
    c.Button("start1", "start2", "startm", 155, 37, "Start");
    c.palette = "gbb";
    Panels robotZones;
    for (int i = 0; i < 3; ++i)
        robotZones.push_back(At(robot_choice_places::ZONES[i], RobotDesigns()[i].name));
    // The OK place comes last, after the three zones.
    robotZones.push_back(At(robot_choice_places::OK));
    const char* robots[] = {"good", "better", "best"};
    for (int16_t i = 0; i < 3; ++i) {
        c.Special(robots[i], 600, 388, ArtStyle::Choice, i, "Choose your robot");
        c.all.back().panels = robotZones;
    }
    c.Button("gbbst1", "gbbst2", "gbbstm", 155, 37, "OK");
}

void AddWorkshop(Catalog& c) {
    c.palette = "ass";
    {
        using namespace workshop_places;
        Panels panels;
        // Each command place gets its own panel, in COMMANDS order.
        for (const ScreenPlace& p : COMMANDS)
            panels.push_back(At(p));
        panels.push_back(At(TOOL_BOX));
        panels.push_back(At(VIEW));
        panels.push_back(At(STAGES));
        // The tray slots lie one below the other, each one slot high: slot k starts k heights
        // below TRAY_FIRST_SLOT, so slot 2 starts two slot heights down.
        for (int16_t k = 0; k < TRAY_SLOTS; ++k) {
            ScreenPlace slot = TRAY_FIRST_SLOT;
            slot.y = static_cast<int16_t>(slot.y + k * slot.height);
            panels.push_back(At(slot));
        }
        panels.push_back(At(TRAY_TRACK));
        panels.push_back(At(CLOCK_CAPTION, "Time"));
        panels.push_back(At(CLOCK));
        panels.push_back(At(SCORE_CAPTION, "Score"));
        panels.push_back(At(SCORE));
        panels.push_back(At(MODE));
        c.Screen("WndAss", 640, 480, "Workshop", {}, panels);
    }
    const char* commands[][2] = {{"AssLoad", "Load"},   {"AssSave", "Save"}, {"AssHelp", "Help"},
                                 {"AssOpt", "Options"}, {"AssQuit", "Quit"}, {"AssNext", "Next"}};
    // Six pairs, "AssLoad1"/"AssLoad2" and so on, all of 114x29, all cut by the one "massbtn" mask
    // added after them.
    for (const auto& [base, label] : commands)
        c.SharedMaskButton(base, 114, 29, label);
    c.Mask("massbtn", 114, 29, ArtShape::Rounded);
    // Parts and Build get only a released face; Fight! gets both pictures, and all four share
    // "Btnmsk".
    c.Special("parts", 185, 75, ArtStyle::Face, 0, "Parts", ArtShape::Rounded);
    c.Special("build", 185, 75, ArtStyle::Face, 0, "Build", ArtShape::Rounded);
    c.Special("fight1", 185, 75, ArtStyle::Face, 0, "Fight!", ArtShape::Rounded);
    c.Special("fight2", 185, 75, ArtStyle::Pressed, 0, "Fight!", ArtShape::Rounded);
    c.Mask("Btnmsk", 185, 75, ArtShape::Rounded);
    c.Button("LBUp1", "LBUp2", "", 13, 23, "^");
    c.Button("LBDown1", "LBDown2", "", 13, 23, "v");
    c.Button("LBRect1", "LBRect2", "", 13, 23, "=");
    // Seven tool-box pictures, Tools0 to Tools6; level 0 has no tool lit.
    for (int16_t tool = 0; tool <= 6; ++tool)
        c.Special("Tools" + std::to_string(tool), 115, 144, ArtStyle::ToolBox, tool, "", ArtShape::Diamonds);
    c.Mask("ToolsM", 115, 144, ArtShape::Diamonds);
    // The backdrop behind the workshop's 3D views; level is unused and left 0.
    c.Special("BkAss6", 331, 397, ArtStyle::Raster, 0);

    const auto& robots = RobotDesigns();
    // robot is set per design, so each part, cutout and stage row records which design to draw.
    for (int16_t r = 0; r < static_cast<int16_t>(robots.size()); ++r) {
        c.robot = r;
        const auto& types = robots[r].partTypes;
        for (size_t k = 1; k <= types.size(); ++k) {
            // Type k is 1-based and the name is r*100+99+k: robot 0's first part is "part100", and
            // robot 1's third is "part202".
            const std::string name = "part" + std::to_string(r * 100 + 99 + static_cast<int>(k));
            c.Special(name, 69, 77, ArtStyle::Part, static_cast<int16_t>(k), types[k - 1].name);
            // The cutout shares the picture's name plus "m" ("part100m") and the same type, so
            // both come from one drawing.
            c.Special(name + "m", 69, 77, ArtStyle::Cutout, static_cast<int16_t>(k));
        }
        for (size_t s = 0; s < robots[r].stages.size(); ++s) {
            // Stages are 0-based in `level` but numbered from 101: robot 2's fifth stage (s 4) is
            // "Stage305".
            c.Special("Stage" + std::to_string(r * 100 + static_cast<int>(s) + 101), 155, 171,
                      ArtStyle::Stage, static_cast<int16_t>(s));
        }
    }
    // Resets the robot so that the skin and help rows after it are not tagged with the last
    // design.
    c.robot = 0;
    SkinNames n{"asssndbk", "assndrc1", "assndrc2", "assslok1", "assslok2", "assldwnd",
                "assslcn1", "assslcn2", "asssvwnd", "asssgex",  "assdelpr", "asslyes1",
                "asslyes2", "asslno1",  "asslno2",  "asscntcr", "assqtwnd"};
    AddSkinScreens(c, n, false);
    // The help teaches building by hand: each line is what the workshop does.
    c.Screen("helpb1", 640, 480, "Workshop help",
             {"Build your robot part by part. The clock counts up;",
              "finish before it turns red for a time bonus.",
              "Parts shows the shelf: double-click a part there to put it",
              "in the tray, the column of four boxes. On the shelf, drag",
              "up to bring the far parts nearer, down to send them back.",
              "Build shows the robot. The grey pole in the view is its",
              "frame: the parts go on around it, they cannot pass",
              "through it, and it goes when the robot is whole.",
              "Double-click a part in the tray to hold it: it appears",
              "beside the robot. The picture at the right shows this",
              "stage; only its outlined parts fit now.", "Then choose a tool in the tool box",
              "and drag the part with it.", "Click a tool again to put it down."},
             {At(help_places::NEXT, "Next")});
    // The last help page has no Next place; its text ends with "Click to close".
    c.Screen(
        "helpb2", 640, 480, "Workshop help",
        {"Press on the part, then drag. Move: the part goes",
         "across the view. Zoom: drag down to bring it nearer,", "up to push it back. X, Y and Z turn it.",
         "On the robot the same tools move or turn all of it;",
         "turn it side on, and Move sets a part's depth.", "The Scout's parts come at their slot's depth.",
         "A part snaps in with a chime and 100 points when it",
         "lies almost exactly in its slot: drag slowly there.",
         "Fitted parts and the grey pole block the way. An arrow",
         "key snaps the part only when it already lies almost in",
         "its slot; it does not move it. Double-click the part to",
         "put it back in the tray. Reset puts the robot back.", DELETE_A_SAVE,
         "Robot whole? Press Fight! to go on. Click to close."},
        {});
    // A text-only screen with no panels.
    c.Screen("Credits", 640, 480, "Credits",
             {"Zandrel", "velkor: a 3D robot game for Linux", "", "Its own code, data, pictures and sound,",
              "made by the velkor project.", "", "Thank you for playing."},
             {});
    c.Screen("legal", 640, 480, "Legal",
             {"velkor is a 3D robot game for Linux with", "its own code, data, pictures and sound.",
              "Its sample data set is made by its builder", "and may be copied and changed freely.", "",
              "All names in the game are fictitious.", "", "The game ends in a few seconds."},
             {});
}

// Adds one robot's quest set. The palette "quest"+r matches a name in ArtPalettes, and the suffix
// r goes onto every name added here, so the three robots' sets never share a name.
void AddQuest(Catalog& c, int16_t r) {
    c.palette = "quest" + std::to_string(r);
    c.robot = r;
    c.suffix = std::to_string(r);
    {
        using namespace cockpit_places;
        c.Screen("cabin", 640, 480, "", {},
                 {At(MENU), At(VIEW), At(LEFT_LAMP), At(RIGHT_LAMP), At(RIGHT_PANEL),
                  At(BATTERY_DIAL, "", ArtPanelLook::Dial), At(INTEGRITY_BAR, "", ArtPanelLook::Bar),
                  At(SCORE_COUNTER), At(AMMO_COUNTER), At(ENERGY_GAUGE), At(SCROLL_UP), At(DROP), At(USE),
                  At(INVENTORY), At(SCROLL_DOWN), At(SCORE_CAPTION, "SCORE"), At(AMMO_CAPTION, "AMMO"),
                  At(BATTERY_CAPTION, "BATTERY"), At(PARTS_CAPTION, "PARTS")});
        // Gives the cockpit its backdrop; Screen leaves it Plain.
        c.all.back().backdrop = ArtBackdrop::Cockpit;
    }
    const char* menu[][2] = {{"qsave", "Save"},   {"qload", "Load"}, {"qhelp", "Help"},
                             {"qopt", "Options"}, {"qquit", "Quit"}, {"qnext", "Next"}};
    // Six menu buttons of 88x21 that share the one "qbtnmsk" added after them.
    for (const auto& [base, label] : menu)
        c.SharedMaskButton(base, 88, 21, label);
    c.Mask("qbtnmsk", 88, 21, ArtShape::Rounded);
    for (int16_t level = 0; level <= 12; ++level) {
        // Thirteen gauge pictures, with the level padded to two digits: level 5 is "qpt05" and
        // level 12 is "qpt12", before the robot suffix.
        c.Special((level < 10 ? "qpt0" : "qpt") + std::to_string(level), 163, 70, ArtStyle::Gauge, level);
    }
    // The mask takes its size from the dial's place, so it lines up with the panel drawn there.
    c.Mask("fuelmsk", cockpit_places::BATTERY_DIAL.width, cockpit_places::BATTERY_DIAL.height,
           ArtShape::DialScale);
    // Phases 0 to 2 are named 1 to 3; each phase adds the right panel and both lamps.
    for (int16_t phase = 0; phase < 3; ++phase) {
        const std::string n = std::to_string(phase + 1);
        c.Special("qrpnl" + n, 30, 71, ArtStyle::Lamp, phase);
        c.Special("qllamp" + n, 57, 33, ArtStyle::Lamp, phase);
        c.Special("qrlamp" + n, 57, 31, ArtStyle::Lamp, phase);
    }
    {
        // Shown over the view, with its OK button on it.
        using namespace cockpit_places;
        // The game-over screen has the view's size and lies over it, so its OK place is moved from
        // screen coordinates into the view's.
        ScreenPlace ok = GAME_OVER_OK;
        ok.x = static_cast<int16_t>(ok.x - VIEW.x);
        ok.y = static_cast<int16_t>(ok.y - VIEW.y);
        c.Screen("gmovr", VIEW.width, VIEW.height, "GAME OVER", {"Your robot is lost."}, {At(ok)});
    }
    // The OK button for the game-over screen, 74x33, added with no mask.
    c.Button("gmovok1", "gmovok2", "", 74, 33, "OK");
    c.Button("drop1", "drop2", "", 41, 16, "Drop");
    c.Button("use1", "use2", "", 41, 16, "Use");
    // Only the two scroll arrows and the item buttons below have masks.
    c.Button("spup1", "spup2", "spupm", 68, 14, "^");
    c.Button("spdn1", "spdn2", "spdnm", 57, 11, "v");
    const char* items[] = {"Air",      "Space", "Light",       "Vanish",      "Life",         "Heal",
                           "Strength", "Power", "Immortality", "Access card", "Elevator key", "Spare"};
    for (int i = 0; i < 12; ++i) {
        // Two-digit indices: "sp100" to "sp111" for the pictures and "spmsk00" to "spmsk11" for
        // the masks, before the suffix.
        const std::string nn = (i < 10 ? "0" : "") + std::to_string(i);
        c.Button("sp1" + nn, "sp2" + nn, "spmsk" + nn, 128, 24, items[i]);
    }
    SkinNames n{"csopwnd", "csoprc1", "csoprc2", "cspok1", "cspok2",  "csldwnd",
                "cscn1",   "cscn2",   "cssvwnd", "cssgex", "csdelsg", "cspyes1",
                "cspyes2", "csqno1",  "csqno2",  "cscncr", "csqtwnd"};
    // The quest's sound window is the only one with the detail controls.
    AddSkinScreens(c, n, true);
    // The low and high detail pictures come in pairs; no mask, Full shape.
    c.ChoicePictures("cslr1", "cslr2", 45, 15, "Low");
    c.ChoicePictures("cshr1", "cshr2", 45, 15, "High");
    const Lines pages[3] = {
        {"Up and Down walk; Left and Right turn. Shift with Left or",
         "Right steps sideways. Or hold the left mouse button in the",
         "view and move the pointer away from its middle: left or",
         "right turns, up walks on, down walks back. Hold Shift as",
         "you press the button to step sideways. Ctrl or the right",
         "button fires. Walk over a weapon to take it; 1, 2, 3 and 4",
         "then choose among the weapons you have. Ammo goes yellow,",
         "then red, when low. The sight is bright over an enemy.", "T: the sight stops or starts tracking.",
         "P: pause, and P again to go on.", "B: the view over the whole screen, or back.",
         "Menu: the top edge of the cockpit.", "Save, Load, Help, Options, Quit, Next.", DELETE_A_SAVE},
        {"Space opens the door in the sight; a double-click, or",
         "the middle button, opens the door clicked on. It closes",
         "again after a moment: walk through at once. A locked",
         "door needs the access card. Each floor has one boss: it",
         "follows you from room to room and lies down when shot",
         "down, to get up later. It drops the elevator key when it",
         "has gone down once on Bad, twice on Mean, three times on",
         "Vicious. Aim at the yellow LIFT door, Use the key, then",
         "Space; behind it, step on the LIFT square: next floor.",
         "Walk over things to take them: items go to the list under",
         "the view. Click one, then Use it, or Drop it for good;", "the small arrows scroll the list.",
         "Hold Tab: the robot and its lost parts. Hold C: the",
         "robot and its room from above. Hold Q: the map of rooms seen."},
        {"Energy (bottom left): flames and ghosts drain it.",
         "Ghosts pass through walls and ceilings. When the view",
         "shakes and energy drops with no enemy in sight: a ghost.",
         "Parts (the bar at the left): the boss knocks parts off",
         "and stingers carry them away; take them back from the",
         "floor, where a stinger shot down drops its part.",
         "Battery (the dial): walking and turning use it.",
         "When one of the three runs out, the game is over.",
         "The blue floor rising is water: use Air before it reaches",
         "your eyes, or the game is over. A falling ceiling ends it", "too, unless you use the Space item.",
         "At each new floor the score starts again from your",
         "workshop score; a load brings back the saved score.",
         "Get through all five floors. Click to close."}};
    for (int p = 0; p < 3; ++p) {
        Panels next;
        // Only the first two pages get a Next place; the third tells the player to click to close.
        if (p < 2) next.push_back(At(help_places::NEXT, "Next"));
        c.Screen("helpc" + std::to_string(p + 1), 640, 480, "Quest help", pages[p], next);
    }
    // Clears the context so that rows added after this quest do not inherit its suffix or robot.
    c.suffix.clear();
    c.robot = 0;
}

}  // namespace

// Built once on first use. The four quest palettes set questView; the others keep the default
// false.
const std::vector<ArtPaletteDesign>& ArtPalettes() {
    static const std::vector<ArtPaletteDesign> palettes = {
        {"main", 200, 150, 40},         {"mac", 140, 140, 150},        {"ass", 70, 130, 200},
        {"bmv", 190, 50, 50},           {"quest0", 210, 70, 40, true}, {"quest1", 60, 180, 80, true},
        {"quest2", 60, 110, 220, true}, {"gbb", 40, 170, 170}};
    return palettes;
}

const std::vector<ArtBitmap>& ArtCatalog() {
    // The lambda runs once; its call order, main menu, movie and choices, workshop, then quests 0
    // to 2, is the archive order.
    static const std::vector<ArtBitmap> catalog = [] {
        Catalog c;
        AddMainMenu(c);
        AddMovieAndChoices(c);
        AddWorkshop(c);
        for (int16_t r = 0; r < 3; ++r)
            AddQuest(c, r);
        // The rows are moved out of the local catalog into the static vector.
        return std::move(c.all);
    }();
    return catalog;
}

}  // namespace mkdata
