// Reads a model file as a stream: each element below the root is handed over as a small node tree once its
// end tag has been read, and freed once handled, so the whole document is never held in memory at once. Past
// its first block a file is parsed on a thread of its own while the elements read so far are handed over;
// every call of onRoot and onElement is made on the calling thread, in document order. The reading is the XML
// toolkit's own (expat, as the toolkit's document parser uses it): the same documents are accepted and the
// same attribute values come out.
#pragma once

#include <wx/string.h>

#include <functional>

class wxInputStream;
class wxXmlNode;

class ModelReader
{
public:
    // Given the root element with its attributes and no children; returning false stops the reading, which
    // then fails.
    std::function<bool(const wxXmlNode& root)> onRoot;
    // Given each element below the root with its attributes and its element children, down to the depth
    // anything reads (a cluster's member's vertices); text and comments are left out.
    std::function<void(const wxXmlNode& element)> onElement;

    // Reads the whole stream. False when it is not well-formed XML, has no root element, or onRoot refused
    // the root; elements handed over before the fault stay handed over.
    bool Read(wxInputStream& stream);

    // After a failed Read: the XML fault in the parser's words with its line and column ("syntax error at
    // line 1, column 1"), or that the stream could not be read. Empty when onRoot refused the root.
    wxString fault;
};
