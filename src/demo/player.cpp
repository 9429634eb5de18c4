/*
 * Answers the game's questions from a demo and checks that the game still does what was recorded.
 * Each question goes through next(), which takes one answer from the frame under way and insists
 * that it is of the kind asked for; flip() and endProgram() then require that the frame's answers
 * are used up and its check values agree. block_, inBlock_ and answer_ together form the reading
 * position, and needFrame() must have run before they are used for a new frame. The first
 * difference ends the program with status 1.
 */
#include "demo/player.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "game/check_value.h"

namespace rimeholt::demo {

namespace {

// Playing back, a long wait on the title or game-over screen is cut to this.
constexpr std::uint64_t longestWait = 3000;  // ms

}  // namespace

// The machine, the demo and both streams are held by reference, so they must outlive the player.
Player::Player(Platform& machine, DemoReader& demo, std::string name, Pace pace, std::ostream& report,
               std::ostream& messages)
    : machine_(machine), demo_(demo), name_(std::move(name)), pace_(pace), report_(report), messages_(messages)
{
}

// Gives 0 until watch() has named a game. The qualified call is needed because this method hides
// the free function of the same name.
std::uint64_t Player::stateCheck() const
{
    return game_ != nullptr ? rimeholt::stateCheck(*game_) : 0;
}

// Takes in the canvas too, so a picture drawn differently is noticed even where the game's state
// agrees.
std::uint64_t Player::fullCheck() const
{
    return game_ != nullptr ? rimeholt::fullCheck(*game_, machine_.canvas()) : 0;
}

void Player::fail(const std::string& problem)
{
    messages_ << "rimeholt: " << name_ << ": " << problem << '\n';
    // Flushed before ending, since end() must not come back: this method is declared [[noreturn]].
    messages_.flush();
    machine_.end(1);
}

void Player::differs(const std::string& what)
{
    // frame_ counts from 0 and the message from 1, so a difference while frame_ is 59 is reported
    // at frame 60.
    fail("the game differs from the recording at frame " + std::to_string(frame_ + 1) + " (" + what + ")");
}

void Player::runsOut()
{
    fail("the recording stops at frame " + std::to_string(demo_.frames()) +
         ", before the game ends (was it cut short?)");
}

// next(), flip() and endProgram() each call this first, as any of them may be the first to touch a
// frame. answers() indexes into block_ and is valid only afterwards.
void Player::needFrame()
{
    if (blockRead_) {
        return;
    }
    if (!demo_.next(block_)) {
        // problem() already names the file, so this does not go through fail(), which would name
        // it again.
        if (!demo_.problem().empty()) {
            // The file changed since it was read through, or cannot be read any more.
            messages_ << "rimeholt: " << demo_.problem() << '\n';
            messages_.flush();
            machine_.end(1);
        }
        runsOut();
    }
    blockRead_ = true;
    inBlock_ = 0;
}

// Leaves answer_ just past the question byte, so a caller must read whatever follows it (key code,
// number) before the next question.
std::uint8_t Player::next(std::uint8_t question, const char* what)
{
    needFrame();
    const std::span<const std::uint8_t> here = answers();
    if (answer_ >= here.size()) {
        differs(std::string("the game asks for ") + what + " where the recording has no more answers");
    }
    const std::uint8_t got = here[answer_];
    // Two kinds carry data in their low bits: a mouse answer may be 0x10 to 0x17, a key answer
    // 0x20 or 0x21. The others must match exactly.
    const bool matches = question == static_cast<std::uint8_t>(Question::mouseDown) ? (got & 0xF8) == 0x10
                         : question == static_cast<std::uint8_t>(Question::keyHit)  ? (got & 0xFE) == 0x20
                                                                                    : got == question;
    if (!matches) {
        differs(std::string("the game asks for ") + what + " where the recording answers something else");
    }
    ++answer_;
    return got;
}

std::uint64_t Player::varint()
{
    // Frames were checked as well formed when the demo was read.
    const std::span<const std::uint8_t> here = answers();
    std::uint64_t value = 0;
    for (int shift = 0; answer_ < here.size(); shift += 7) {
        const std::uint8_t byte = here[answer_++];
        // Seven bits a byte, lowest first, the top bit meaning that more follow: 0xAC 0x02 is 44 +
        // (2 << 7) = 300.
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    return value;
}

std::uint8_t Player::keyCodeAnswer()
{
    // Frames were checked as well formed when the demo was read: a code follows the question.
    return answers()[answer_++];
}

bool Player::mouseDown(MouseButton button)
{
    const std::uint8_t got = next(static_cast<std::uint8_t>(Question::mouseDown), "a mouse button");
    // The lowest bit is the held flag and the button sits above it: 0x13 is button 1, held.
    if (((got >> 1) & 0x07) != static_cast<int>(button)) {
        differs("the game asks for another mouse button");
    }
    return (got & 1) != 0;
}

int Player::keyHit(int keyCode)
{
    const std::uint8_t got = next(static_cast<std::uint8_t>(Question::keyHit), "a key");
    const std::uint8_t code = keyCodeAnswer();
    if (code != keyCode) {
        differs("the game asks for key " + std::to_string(keyCode) + " where the recording has key " +
                std::to_string(code));
    }
    // No count follows 0x20; reading one would swallow the next question.
    if (got == 0x20) {
        return 0;
    }
    // Capped while still 64 bits wide, so the cast to int cannot change the value.
    return static_cast<int>(std::min<std::uint64_t>(varint(), 1'000'000));
}

int Player::mouseX()
{
    return pointer(Question::pointerX, lastX_);
}

int Player::mouseY()
{
    return pointer(Question::pointerY, lastY_);
}

// `last` is the axis's own running position and carries over from frame to frame, so each recorded
// answer must be applied once and in order.
int Player::pointer(Question question, std::int64_t& last)
{
    next(static_cast<std::uint8_t>(question), "the pointer");
    const std::uint64_t change = varint();
    // Undoes the zigzag coding, where odd numbers are negative: 4 becomes 2, and 3 becomes 1 ^ -1
    // = -2.
    last += static_cast<std::int64_t>(change >> 1) ^ -static_cast<std::int64_t>(change & 1);
    if (last < INT32_MIN || last > INT32_MAX) {
        differs("the pointer leaves the range of positions");
    }
    return static_cast<int>(last);
}

void Player::waitMouse()
{
    next(static_cast<std::uint8_t>(Question::waitMouse), "the title screen's click");
    waitAsRecorded(varint());
}

int Player::waitKey()
{
    next(static_cast<std::uint8_t>(Question::waitKey), "the final key");
    // The code is stored before the wait, so it must be read in its own step ahead of varint().
    const std::uint8_t code = keyCodeAnswer();
    waitAsRecorded(varint());
    return code;
}

// Callers read the number at either pace, so the position in the answers moves on even when
// nothing is waited for. At the game's pace a wait of 10000 ms becomes 3000.
void Player::waitAsRecorded(std::uint64_t milliseconds)
{
    if (pace_ == Pace::game) {
        machine_.sleep(static_cast<int>(std::min(milliseconds, longestWait)));
        endOnEscape();
    }
}

void Player::sleep(int milliseconds)
{
    if (pace_ == Pace::game) {
        machine_.sleep(milliseconds);
        endOnEscape();
    }
}

void Player::endOnEscape()
{
    // Asks the real machine; the player's own keyHit() would use up a recorded answer. Stopping
    // this way is no failure, hence status 0.
    if (machine_.keyHit(key::escape) != 0) {
        machine_.end(0);
    }
}

// Everything is compared before the real flip, so a frame that differs is never shown.
void Player::flip()
{
    needFrame();
    if (answer_ != answers().size()) {
        differs("the game flips before it has asked all the recorded questions");
    }
    if (frameCheck(stateCheck()) != block_.frames[inBlock_].check) {
        differs("the game's state");
    }
    if (lastInBlock()) {
        // The last frame before an end record is closed by the program's end, not by a flip, and
        // belongs to endProgram().
        if (block_.close == Block::Close::end) {
            differs("the game goes on where the recording ends");
        }
        if (block_.check != fullCheck()) {
            differs("the picture or the game's state");
        }
        // Makes the next needFrame() read a new block and set inBlock_ back to 0.
        blockRead_ = false;
    }
    ++inBlock_;
    machine_.flip();

    const auto now = std::chrono::steady_clock::now();
    // The clock starts at the first flip, so loading and the first frame's drawing are not timed.
    if (frame_ == 0) {
        started_ = now;
    } else {
        slowestFrame_ = std::max(slowestFrame_, now - lastFlip_);
    }
    lastFlip_ = now;
    ++frame_;
    answer_ = 0;
    if (pace_ == Pace::game) {
        endOnEscape();
    }
}

// Checks the last frame, which no flip closes: it must be the last of a block closed by an end
// record, with its answers used up and both check values and the status equal.
void Player::endProgram(int status)
{
    needFrame();
    if (block_.close != Block::Close::end || !lastInBlock()) {
        differs("the game ends here, and the recording does not");
    }
    if (answer_ != answers().size()) {
        differs("the game ends before it has asked all the recorded questions");
    }
    if (frameCheck(stateCheck()) != block_.frames[inBlock_].check || block_.check != fullCheck()) {
        differs("the game's last state");
    }
    if (status != block_.status) {
        differs("the game ends with another status");
    }
    if (pace_ == Pace::fastest) {
        using Seconds = std::chrono::duration<double>;
        using Milliseconds = std::chrono::duration<double, std::milli>;
        const double seconds = std::chrono::duration_cast<Seconds>(lastFlip_ - started_).count();
        const std::size_t frames = frame_;
        // N flips span N - 1 intervals: 301 flips in 2 s are 150 frames per second. With no flip
        // or just one, `seconds` is 0 and the division is skipped.
        const double perSecond = seconds > 0 ? static_cast<double>(frames - 1) / seconds : 0.0;
        char line[200];
        std::snprintf(line, sizeof line,
                      "%zu frames, %.3f s, %.1f frames per second, slowest frame %.3f ms, final check %016" PRIx64,
                      frames, seconds, perSecond, std::chrono::duration_cast<Milliseconds>(slowestFrame_).count(),
                      block_.check);
        report_ << line << '\n';
        report_.flush();
    }
    // Ends with 0 whatever status was recorded; that one was only compared above.
    machine_.end(0);
}

}  // namespace rimeholt::demo
