#pragma once
// The steps of `tavrin --tour`: each opens one panel of the game with sample data and names the
// picture written of it. Steps run in the order they were added; each part of the game adds its
// own panels through a function of its own, called from the tour's list (tour.cpp).

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/fwd.h"

class TourContext;
namespace Tavrin::Services {
class ServerServices;
}
class ShowHidable;
namespace Menu {
class UIManager;
}

struct TourStep {
    // The picture's file name without ".png", after the panel it shows.
    std::string name;
    // Opens the panel; may start requests.
    std::function<void(TourContext& tour)> open;
    // True once the panel shows what it should (answers arrived); none: at once.
    std::function<bool(TourContext& tour)> ready;
    // Game time left to run after it is ready, so that show animations finish.
    double settleSeconds = 0.6;
};

class TourRegistry {
  public:
    void Add(TourStep step) { _steps.push_back(std::move(step)); }
    const std::vector<TourStep>& Steps() const { return _steps; }

  private:
    std::vector<TourStep> _steps;
};

// What a step works with: the client's world and a few helpers over it.
class TourContext {
  public:
    explicit TourContext(Engine::World& world) : _world(world) {}
    Engine::World& World() const { return _world; }

    // "MainMenu/LogInEmailPanel/Window/EmailTextField" and the like; none when missing.
    Engine::GameObject* Find(const std::string& path) const;
    // Types into the input field at the path (nothing when it is missing).
    void Type(const std::string& path, const std::string& text) const;
    // Hides every panel that the back key would close, at once.
    void CloseAll() const;
    // Logs in as a guest of this name and waits until the answer arrives.
    void LogInAsGuest(const std::string& name) const;

    // The tour's own server, for sample players; none outside the tour.
    Tavrin::Services::ServerServices* services = nullptr;

    // Runs frames of the client until the condition holds or `seconds` of real time pass.
    std::function<bool(const std::function<bool()>&, double)> runUntil;

  private:
    Engine::World& _world;
};

// The menu scene's panel manager in the tour's world; none outside the menu.
Menu::UIManager* TourMenu(TourContext& tour);
// Shows a panel at once, unless it already shows or is missing.
void ShowAtOnce(ShowHidable* panel);

// The home screen, its log-in forms and its own panels.
void AddMenuTourSteps(TourRegistry& registry);
// The leaderboard, the daily bonus, the royalty ladder and the chip store.
void AddStoreTourSteps(TourRegistry& registry);
// A single-player table in play.
void AddTableTourSteps(TourRegistry& registry);
// The invitation pop-up, the toast, the table chat, and an online table's seat invite buttons
// and friends list.
void AddSocialTourSteps(TourRegistry& registry);
// The friends panel with sample friends and a request, and a private conversation.
void AddFriendsTourSteps(TourRegistry& registry);
