#pragma once
// The merge part of a car. Holds the car's level (its MergeConfig), merges a dropped car into the car
// it was dropped on, and gives a new car its level. The car node survives a merge into it: only its
// skin is replaced.
#include "core/util/init_component.hpp"
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/ref.hpp"
#include "core/util/notification.hpp"
#include "field/merge/i_mergable.hpp"

namespace Quarrix::Roadsiege {

class CarSkinController;
class CoreMergeConfig;

class CarMergeComponent : public engine::Component, public IMergable {
public:
    // The car's current level: authored on the car template, replaced as soon as a car is made at run
    // time (CreateMergeObject) and on every merge into it.
    const ::MergeConfig* config = nullptr;

    int MergeIndex() const override;
    bool Merge(IMergable* secondMergeObject) override;
    void SeconObjectMergeAction() override;
    void CreateMergeObject(const ::MergeConfig* config) override;
    ::Quarrix::Notification<>& MergeComplete() override { return mergeComplete; }

    // Guarded set-ups: each runs once, whichever call comes first.
    void AwakeInit();
    void StartInit();
    // Shows the current level's merge effect at the skin's marker (or the car node), not attached.
    void SpawnMergeEffect();

    CarSkinController* SkinController() const { return skinController.Get(); }
    const CoreMergeConfig* GetCoreMergeConfig() const { return coreMergeConfig; }

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine PunchBody(engine::Ref<engine::Node> body, engine::Vec3 rest);

    engine::Ref<CarSkinController> skinController;
    const CoreMergeConfig* coreMergeConfig = nullptr;
    InitComponent initComponent;
    ::Quarrix::Notification<> mergeComplete;
};

}  // namespace Quarrix::Roadsiege
