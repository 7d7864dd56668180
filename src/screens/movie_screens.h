// The two full-screen movie windows: "LogoWnd" (the logo movies at start-up, the ending after
// the final door) and "IntroWnd" (the introduction before the robot choice, the robot's own
// movie before the level choice). Each plays a run of entries of its movie table one after the
// other, opening the next file while the current one plays, and then opens the screen the run
// leads to. Sound effects and music are off while a movie window lives.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/window.h"

// Posted by whoever creates a movie window: wParam the first entry, lParam the last (16-bit).
constexpr uint32_t MSG_PLAY_MOVIES = 47232;
// Sent by a movie window to itself when a movie has ended and another follows.
constexpr uint32_t MSG_NEXT_MOVIE = 767676;

// Entries of the logo table: 1 to 3 the logo movies, 4 the ending. Of the introduction table:
// 1 to 9, 11 and 12 "s<n>.avi", 10 the chosen robot's movie.
constexpr int16_t LOGO_MOVIE_COUNT = 4;
constexpr int16_t INTRO_MOVIE_COUNT = 12;
constexpr int16_t ROBOT_MOVIE_ENTRY = 10;

// The file name of an entry; empty for an entry outside the table. Entry 10 of the
// introduction carries the chosen robot's number: "s100.avi", "s101.avi", "s102.avi".
std::string LogoMovieName(int16_t entry);
std::string IntroMovieName(int16_t entry);

plat::LRESULT LogoWndProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
plat::LRESULT IntroWndProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);

// Ends a run: destroys the movie window and opens what the last entry leads to: 3 or less the
// main menu, 7 the robot choice, 10 or more the level choice; any other value nothing.
void EndMovieSequence(plat::HWND window, int16_t last);

// The MOVIES folder into folder: 0, or -1 (folder unchanged) when the settings cannot be read.
int16_t GetMovieFolder(std::string& folder);
