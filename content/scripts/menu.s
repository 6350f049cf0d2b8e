menu
{
	banner [-1]
	panel [-1]
	disc [-1]
	arrow [-1]
	titleFont [-1]
	textFont [-1]
	helpFont [-1]
	startButton [-1]
	quitButton [-1]
	viewsButton [-1]
	leftDisc [-1]
	rightDisc [-1]
	mouseX [320]
	mouseY [240]
	hover [-1]
	held [false]
	spin [0.0]
	clicks [0]
	scale [1.0]
	left [0]
	INIT [()
	{
		scale = screenHeight / 480.0;
		left = (screenWidth - 640 * scale) / 2;
		banner = AddImage("menu_banner.png");
		panel = AddImage("menu_button.png");
		disc = AddImage("menu_round.png");
		arrow = AddImage("menu_cursor.png");
		titleFont = AddFont(Size(56), 0, 700, 1, false, "Arial");
		textFont = AddFont(Size(22), 0, 400, 1, false, "Arial");
		helpFont = AddFont(Size(18), 0, 400, 1, false, "Arial");
		startButton = AddSqrButton(AtX(220), Size(170), Size(200), Size(60), 0);
		quitButton = AddSqrButton(AtX(220), Size(260), Size(200), Size(60), 0);
		viewsButton = AddSqrButton(AtX(236), Size(328), Size(168), Size(32), 0);
		leftDisc = AddRndButton(AtX(110), Size(245), Size(45), 0);
		rightDisc = AddRndButton(AtX(530), Size(245), Size(45), 0);
		SetRenderState("D3DRS_SRCBLEND", "D3DBLEND_SRCALPHA");
		SetRenderState("D3DRS_DESTBLEND", "D3DBLEND_INVSRCALPHA");
		ShowMouse(false);
		SetTrack("theme.ogg");
		PlayTrack();
		PlayVideoTrack("clip.ogv");
		NewOrder("MAIN");
	}]
	MAIN [()
	{
		GetMouseData();
		mouseX = MouseX;
		mouseY = MouseY;
		hover = GetButton(mouseX, mouseY, 0);
		down = WhichMouseButton() = 0;
		over = toInt(hover);
		if (down and not held)
		{
			if ((over = toInt(startButton)) or (over = toInt(quitButton)) or (over = toInt(viewsButton)) or (over = toInt(leftDisc)) or (over = toInt(rightDisc)))
			{
				PlaySound("click");
			}
			if (over = toInt(quitButton)) { ShutDown(); }
			if (over = toInt(startButton)) { StartGame(); NewOrder("GAME"); }
			if (over = toInt(viewsButton)) { RenderViews(); }
			if ((over = toInt(leftDisc)) or (over = toInt(rightDisc))) { clicks = clicks + 1; }
		}
		held = down;
		spin = Timer * 1.5;
		UpdateVideo();
		if (IsVideoAtEnd()) { PlayVideoTrack("clip.ogv"); }
		DrawMenu();
	}]
	GAME [()
	{
		DrawText(helpFont, "WASD walk, mouse turns, R jump, T crouch, V view from behind", 12, Size(10), 255, 255, 255, 255);
		DrawText(helpFont, "Space or left button fire, 1 switch, Z X scope, B blast, Esc menu", 12, Size(30), 255, 255, 255, 255);
		if (ESCAPEKeyDown()) { gotoMenu = 0; NewOrder("MAIN"); }
	}]
	DrawMenu [()
	{
		Picture(banner, 560, 110, 320, 75, 0.0, false);
		Words(titleFont, "OSTREL", 208, 42, 255, 255, 255);
		DrawButton(startButton, 200);
		Words(textFont, "Start", 293, 188, 255, 255, 255);
		DrawButton(quitButton, 290);
		Words(textFont, "Quit", 298, 278, 255, 255, 255);
		DrawDisc(leftDisc, 110, spin);
		DrawDisc(rightDisc, 530, 0.0 - spin);
		if (toInt(hover) = toInt(viewsButton)) { Picture(panel, 176, 36, 320, 344, 0.0, false); }
		else { Picture(panel, 168, 32, 320, 344, 0.0, false); }
		Words(textFont, "Render views", 258, 333, 255, 255, 255);
		Words(textFont, "Round buttons pressed: " # toInt(clicks), 200, 390, 255, 230, 120);
		Words(textFont, "Move the mouse over a button and click.", 130, 450, 200, 200, 200);
		DrawImage(panel, Size(102), Size(136), AtX(566), Size(396), 0.0, 1.0, false);
		DrawVideoImage(Size(90), Size(120), AtX(566), Size(396), 0.0, 0.0, false);
		DrawImage(arrow, 32, 32, mouseX + 16, mouseY + 16, 0.0, 0.0, true);
	}]
	RenderViews [()
	{
		RenderTopView(2700, 1000, 4100, 1000, 1000, 2000);
		RenderLODTex(35, 120, "tree.x");
		SaveBumpMap("ground_grass.bmp", "ground_grass_bump.bmp");
	}]
	DrawButton [(id, centreY)
	{
		if (toInt(hover) = toInt(id)) { Picture(panel, 216, 68, 320, centreY, 0.0, false); }
		else { Picture(panel, 200, 60, 320, centreY, 0.0, false); }
	}]
	DrawDisc [(id, centreX, angle)
	{
		size = 90;
		if (toInt(hover) = toInt(id)) { size = 104; }
		Picture(disc, size, size, centreX, 245, angle, true);
	}]
	Picture [(image, width, height, x, y, angle, blend)
	{
		DrawImage(image, Size(height), Size(width), AtX(x), Size(y), angle, 0.0, blend);
	}]
	Words [(font, text, x, y, red, green, blue)
	{
		DrawText(font, text, AtX(x), Size(y), red, green, blue, 255);
	}]
	AtX [(x) { return toInt(left + x * scale); }]
	Size [(length) { return toInt(length * scale); }]
}
