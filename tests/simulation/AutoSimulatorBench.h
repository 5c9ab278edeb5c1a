#pragma once

// A gun on the simulator's bench worked by its auto simulator, as the simulate-mode panel works it.
#include "gun/Gun.h"
#include "gun/GunBenchFixture.h"
#include "gun/SafetySwitch.h"
#include "interaction/InputController.h"
#include "simulation/GunAction.h"
#include "simulation/GunAutoSimulator.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

class AutoSimulatorBench : public GunBenchTest {
protected:
    explicit AutoSimulatorBench(const std::string& id) : GunBenchTest(id) { PutOnBench(); }

    GunAutoSimulator& Simulator() const {
        auto* simulator = Gun().GetComponent<GunAutoSimulator>();
        if (!simulator) throw std::runtime_error("no auto simulator on the gun");
        return *simulator;
    }
    ::Gun& TheGun() const { return *Gun().GetComponent<::Gun>(); }

    // Waits until the script and every part it set moving have come to rest, or stand ready for the next
    // script (a revolver's open cylinder), at most `seconds`.
    bool Settle(float seconds = 8) {
        for (int frame = 0; frame < static_cast<int>(seconds / frameTime); ++frame) {
            if (!Simulator().Busy() &&
                ((!TheGun().IsInTransition() && !TheGun().Reloading()) || Simulator().CanReload()))
                return true;
            Frames(1);
        }
        return false;
    }
    // One step as the simulate-mode panel runs it ("safe-off", "wait", "load", "fire", "reload" or one of
    // the gun's own actions by name), waiting until the gun is at rest again.
    void RunPanelStep(const std::string& step) {
        GunAutoSimulator& simulator = Simulator();
        if (step == "safe-off") {
            for (int tap = 0;
                 tap < 3 && TheGun().SafetySwitch()->CurrentSafetyMode() == SafetySwitch::SafetyMode::Lock;
                 ++tap) {
                simulator.Switch();
                WaitSeconds(0.5f);
                ASSERT_TRUE(Settle());
            }
            return;
        }
        if (step == "wait") {
            WaitSeconds(2);
            return;
        }
        if (step == "load") {
            ASSERT_TRUE(simulator.CanLoad());
            simulator.Load();
        } else if (step == "fire") {
            ASSERT_TRUE(simulator.CanFire()) << State("", TheGun().TypeName()).dump();
            simulator.FireOnce();
        } else if (step == "reload") {
            ASSERT_TRUE(simulator.CanReload());
            simulator.Reload();
        } else {
            bool found = false;
            for (const GunAction& action : simulator.OtherActions())
                if (action.Name == step) {
                    action.Action();
                    found = true;
                }
            ASSERT_TRUE(found) << "no action " << step;
        }
        WaitSeconds(0.1f);
        ASSERT_TRUE(Settle()) << step;
        WaitSeconds(1.5f); // what the step set off by itself (a magazine brought, a belt fed)
        ASSERT_TRUE(Settle()) << step;
    }
    // The script leaves the gun answering the screen again.
    void ExpectHandedBack() {
        EXPECT_FALSE(Simulator().Busy());
        EXPECT_EQ(Simulator().AppliedProvider(), nullptr);
        EXPECT_EQ(TheGun().InteractionProvider(), InputController::Instance());
    }
};
