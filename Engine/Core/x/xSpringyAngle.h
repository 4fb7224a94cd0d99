#pragma once
// An angle that follows its goal as a critically damped spring, the short way round.

/// A heading spring: the distance to the goal is taken the short way round, into [-pi, pi), and the
/// followed angle is kept in [0, 2pi).
struct xSpringyAngle {
    float mGoal = 0.0f;
    float mCurrent = 0.0f;
    float mVelocity = 0.0f;
    float mResponse = 0.0f;        ///< the spring's rate, per second
    float mVelocityMax = 0.0f;     ///< 0: unlimited
    float mVelocitySaveMax = 0.0f; ///< the largest speed seen

    void Update(float dt);
    /// At rest on `angle`: goal and current, no velocity.
    void SetAtRest(float angle) {
        mGoal = mCurrent = angle;
        mVelocity = 0.0f;
    }
    float Sprung() const { return mCurrent; }
    float Goal() const { return mGoal; }
};
