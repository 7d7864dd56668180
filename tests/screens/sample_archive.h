// The generated bitmap archive opened as start-up opens it, with its eight palettes, for tests
// of the screens' pictures. Closed again, and the shell's state reset, when it goes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/gdi/gdi_object.h"
#include "platform/system/files.h"
#include "shell/resource_archive.h"
#include "shell/shell_state.h"
#include "support/test_paths.h"

namespace testing_support {

class SampleArchive {
  public:
    SampleArchive() {
        const std::string path = TestDataDir() + "/RESOURCE/resource.000";
        ShellSlots& s = GetShellSlots();
        s.archiveFile = plat::_lopen(path.c_str(), plat::OF_READ);
        EXPECT_NE(s.archiveFile, plat::HFILE_ERROR) << path;
        EXPECT_TRUE(ReadArchiveIndex(s.archiveFile));
        s.mainPalette = LoadArchivePalette("main");
        s.macPalette = LoadArchivePalette("mac");
        s.assPalette = LoadArchivePalette("ass");
        s.bmvPalette = LoadArchivePalette("bmv");
        for (int i = 0; i < 3; ++i)
            s.questPalettes[i] = LoadArchivePalette(("quest" + std::to_string(i)).c_str());
        s.gbbPalette = LoadArchivePalette("gbb");
        GetLayoutFrame() = LayoutFrame{0, 0, 640, 480};
        // Kept here too: a fixture may reset the shell's state before this goes.
        palettes_ = {s.mainPalette,      s.macPalette,       s.assPalette,       s.bmvPalette,
                     s.questPalettes[0], s.questPalettes[1], s.questPalettes[2], s.gbbPalette};
        archiveFile_ = s.archiveFile;
    }
    ~SampleArchive() {
        SetCurrentPalette(nullptr);
        for (plat::HPALETTE p : palettes_) {
            if (p) plat::DeleteObject(p);
        }
        if (archiveFile_ != plat::HFILE_ERROR) plat::_lclose(archiveFile_);
        ResetShellState();
        GetResourceArchive() = ResourceArchive{};
    }
    SampleArchive(const SampleArchive&) = delete;
    SampleArchive& operator=(const SampleArchive&) = delete;

  private:
    std::array<plat::HPALETTE, 8> palettes_{};
    plat::HFILE archiveFile_ = plat::HFILE_ERROR;
};

}  // namespace testing_support
