#pragma once
// Values that follow their goals as critically damped springs: a plain number and an angle, which
// takes the short way round and stays within one turn.

/// A value that follows its goal as a critically damped spring.
struct xSpringyF32 {
    float mGoal = 0.0f;
    float mCurrent = 0.0f;
    float mVelocity = 0.0f;
    float mResponse = 0.0f; ///< the spring's rate, per second
    float mVelocityMax = 0.0f; ///< 0: unlimited
    float mVelocitySaveMax = 0.0f; ///< the largest speed seen

    void Update(float dt);
    float Sprung() const { return mCurrent; }
    float Goal() const { return mGoal; }
    /// At rest on `value`: goal and current alike, no velocity.
    void Snap(float value) {
        mGoal = mCurrent = value;
        mVelocity = 0.0f;
    }
};

/// An angle in radians that follows its goal the short way round; the current angle stays in [0, 2pi).
struct xSpringyAngle : xSpringyF32 {
    void Update(float dt);
};
